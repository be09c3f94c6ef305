/*
 * Drives the reminder helper with a fake notifier and a real schedule file, mostly one pass at a
 * time with the current time given as a number, so no test has to wait for a reminder. A pass
 * reads the schedule, shows or closes what it must through the notifier, writes the outcome back
 * and says when to wake next or that it is finished. The tests then compare the notifier's records
 * with the file. Only one test runs the full loop, on a thread of its own.
 */
#include "platform/desktop/reminder/ReminderHelper.h"

#include <pthread.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/desktop/reminder/ReminderAutostart.h"
#include "unit/platform/reminder/ReminderTestFolder.h"

namespace {
// Records what would be on screen; can be told to fail, or to do something while showing.
class FakeNotifier : public ReminderNotifier {
public:
    std::optional<ShownReminder> show(const ReminderEntry& entry, std::string& error) override {
        // Runs before the result is known, so a test can change the schedule at the moment when
        // the helper has picked a reminder but not yet recorded it as shown.
        if (duringShow) duringShow();
        if (failing) {
            error = "no service";
            return std::nullopt;
        }
        shownTexts.push_back(entry.text);
        return ShownReminder{nextId++, "bus", ":1.1"};
    }
    void close(const ShownReminder& shown) override { closed.push_back(shown.id); }

    bool failing = false;
    std::function<void()> duringShow;
    std::vector<std::string> shownTexts;
    std::vector<uint32_t> closed;
    // Starts far from the small ids of the schedule entries, so a test notices if the two kinds of
    // id are mixed up.
    uint32_t nextId = 100;
};

ReminderEntry entry(int id, int64_t at, const std::string& text) {
    ReminderEntry e;
    e.id = id;
    e.fireAtMillis = at;
    e.text = text;
    return e;
}
}  // namespace

class HelperTest : public ReminderTestFolder {
protected:
    // Replaces the pending list as a whole and leaves shown and closing as they are.
    void schedule(std::vector<ReminderEntry> entries) {
        ASSERT_TRUE(store->update([&](ReminderState& s) {
            s.pending = entries;
            return true;
        }));
    }
    void SetUp() override {
        ReminderTestFolder::SetUp();
        store = std::make_unique<ReminderSchedule>(data.string());
        helper = std::make_unique<ReminderHelper>(*store, notifier);
    }
    std::unique_ptr<ReminderSchedule> store;
    FakeNotifier notifier;
    // Works on the store and notifier above, so it is declared last and thereby destroyed first.
    std::unique_ptr<ReminderHelper> helper;
};

TEST_F(HelperTest, WhatIsDueIsShownInTimeOrderIncludingWhatFellDueWhileAsleep) {
    // Woken long after two moments passed (a suspended machine), before the third.
    schedule({entry(2, 5000, "later"), entry(1, 1000, "first"), entry(3, 90000, "future")});
    // At 60000 the entries for 1000 and 5000 are overdue and 90000 is still to come. They are
    // stored out of order on purpose, and the wake-up is the time of the one left.
    auto pass = helper->runPass(60000, nullptr);
    EXPECT_FALSE(pass.finished);
    EXPECT_EQ(notifier.shownTexts, (std::vector<std::string>{"first", "later"}));
    EXPECT_EQ(pass.wakeAtMillis, 90000);
    ReminderState s = store->read();
    ASSERT_EQ(s.pending.size(), 1u);
    EXPECT_EQ(s.pending[0].id, 3);
    ASSERT_EQ(s.shown.size(), 2u) << "kept so that the game can close them";
    EXPECT_EQ(s.shown[0].id, 100u);

    // Nothing due yet: nothing shown, same wake-up.
    pass = helper->runPass(89999, nullptr);
    EXPECT_EQ(notifier.shownTexts.size(), 2u);
    EXPECT_EQ(pass.wakeAtMillis, 90000);
}

TEST_F(HelperTest, WithNothingLeftTheHelperEndsAndLetsGoOfTheFolderAndTheAutostartEntry) {
    schedule({entry(1, 1000, "only")});
    ASSERT_TRUE(ReminderAutostart::install("/opt/hamster-reminder", data.string()));
    auto lock = store->acquireHelperLock();
    ASSERT_TRUE(lock);
    // Ending takes two passes: the first shows the last reminder, and the second finds nothing
    // pending, finishes and removes the autostart entry.
    auto pass = helper->runPass(2000, lock.get());
    EXPECT_FALSE(pass.finished) << "the last one was just shown";
    EXPECT_TRUE(store->helperRunning());
    pass = helper->runPass(2000, lock.get());
    EXPECT_TRUE(pass.finished);
    // The lock object is still in scope here, so it was the pass itself that let go of the folder,
    // not the end of the test.
    EXPECT_FALSE(store->helperRunning());
    EXPECT_FALSE(std::filesystem::exists(ReminderAutostart::entryPath(data.string())));
    EXPECT_EQ(store->read().shown.size(), 1u) << "a reminder the player has not seen stays on screen";
}

TEST_F(HelperTest, AFailedDeliveryIsRetriedWithGrowingPausesAndNothingIsLost) {
    schedule({entry(1, 1000, "a"), entry(2, 1000000, "b")});
    notifier.failing = true;
    auto pass = helper->runPass(2000, nullptr);
    // The pause counts from the time of the failed pass: 5000 ms after 2000, then twice that,
    // 10000 ms after 7000, which gives the 17000 used for the third pass.
    EXPECT_EQ(pass.wakeAtMillis, 2000 + 5000);
    pass = helper->runPass(7000, nullptr);
    EXPECT_EQ(pass.wakeAtMillis, 7000 + 10000);
    EXPECT_EQ(store->read().pending.size(), 2u);
    notifier.failing = false;
    pass = helper->runPass(17000, nullptr);
    EXPECT_EQ(notifier.shownTexts, std::vector<std::string>{"a"});
    // After a success the wake-up is again the next reminder's own time, with no pause left over.
    EXPECT_EQ(pass.wakeAtMillis, 1000000);
    // The growth stops at ten minutes, however many tries have failed.
    EXPECT_EQ(ReminderHelper::retryDelayMillis(30), 600000);
}

TEST_F(HelperTest, AReminderClearedByTheGameWhileItWasBeingShownIsClosedAtOnce) {
    schedule({entry(1, 1000, "a")});
    // Clears the schedule from inside show(). Afterwards the helper finds the entry gone, so it
    // closes notification 100 instead of listing it as shown, where the game would no longer look
    // for it.
    notifier.duringShow = [this] {
        store->update([](ReminderState& s) {
            s.pending.clear();
            return true;
        });
    };
    helper->runPass(2000, nullptr);
    EXPECT_EQ(notifier.closed, std::vector<uint32_t>{100});
    EXPECT_TRUE(store->read().shown.empty());
}

TEST_F(HelperTest, WaitingForAFarReminderTheHelperDoesNotKeepWakingItself) {
    // Written before the watch is set up, so that this access is not counted as the helper's.
    schedule({entry(1, ReminderHelper::nowMillis() + 3600000, "much later")});
    int opens = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(opens, 0);
    ASSERT_GE(inotify_add_watch(opens, data.c_str(), IN_OPEN), 0);
    auto lock = store->acquireHelperLock();
    ASSERT_TRUE(lock);
    std::thread waiting([&] { helper->run(*lock); });
    // Long enough for a helper that wakes itself again and again to open the file many times.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int scheduleOpens = 0;
    alignas(struct inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(opens, buffer, sizeof buffer)) > 0;)
        for (char* p = buffer; p < buffer + n;) {
            auto* ev = reinterpret_cast<struct inotify_event*>(p);
            if (ev->len > 0 && std::string(ev->name) == "reminders.json") ++scheduleOpens;
            p += sizeof(struct inotify_event) + ev->len;
        }
    close(opens);
    // As at log-out; the helper waits for its signals on that thread alone.
    pthread_kill(waiting.native_handle(), SIGTERM);
    // The thread uses the lock and the helper by reference, so it must have ended before the test
    // leaves.
    waiting.join();
    EXPECT_LE(scheduleOpens, 2) << "one pass reads the schedule, then the helper sleeps until the reminder is due";
}

TEST_F(HelperTest, WhatTheGameClearedFromTheScreenIsClosedOnceAndTheHelperEnds) {
    ASSERT_TRUE(store->update([](ReminderState& s) {
        s.closing = {{7, "bus", ":1.1"}, {8, "bus", ":1.1"}};
        return true;
    }));
    auto pass = helper->runPass(2000, nullptr);
    // Unlike showing a reminder, closing old ones does not call for another pass, so this one
    // finishes at once.
    EXPECT_TRUE(pass.finished) << "nothing is pending";
    EXPECT_EQ(notifier.closed, (std::vector<uint32_t>{7, 8}));
    EXPECT_TRUE(store->read().closing.empty());
    helper->runPass(3000, nullptr);
    EXPECT_EQ(notifier.closed.size(), 2u) << "closed once";
}
