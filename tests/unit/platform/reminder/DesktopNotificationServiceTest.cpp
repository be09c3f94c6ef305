/*
 * Runs the game's notification service on a schedule file in a test folder, partly with the real
 * helper process and partly with a path where no helper exists. Changes go in through schedule()
 * and clearAll(), and the result is read back from disk by a separate ReminderSchedule, so the
 * checks see what another process would see. Whether a helper is alive is judged by the lock it
 * holds. Tests that start one clear the schedule and wait for it to end, and the tests that use
 * the service put the old Debug sink back as their last step.
 */
#include "platform/desktop/DesktopNotificationService.h"

#include <sys/inotify.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/Debug.h"
#include "platform/NotificationBatch.h"
#include "platform/desktop/reminder/ReminderAutostart.h"
#include "unit/platform/reminder/ReminderTestFolder.h"
#include "unit/support/ManualClock.h"

using DesktopNotificationTest = ReminderTestFolder;

namespace {
// Polls a condition that another process makes true; bounded, never a measure of speed.
bool eventually(const std::function<bool()>& condition) {
    // 500 tries with pauses of 10 ms give the other process at least five seconds; the condition
    // is then tried one last time.
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// Real time, for tests whose helper process compares the schedule with the system clock.
// ManualClock counts in microseconds, so callers multiply by 1000.
int64_t wallClockMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Counts the schedule files renamed into place in a folder.
class ScheduleWrites {
public:
    // IN_MOVED_TO reports a file only when a rename brings it into the folder, so writing to a
    // temporary file first does not count. IN_NONBLOCK lets count() return when no events are
    // waiting instead of hanging in read().
    explicit ScheduleWrites(const std::filesystem::path& folder) : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(fd, folder.c_str(), IN_MOVED_TO);
    }
    ~ScheduleWrites() { close(fd); }
    int count() {
        // The buffer is read through inotify_event pointers, so it needs the alignment of that
        // struct.
        alignas(struct inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            for (char* p = buffer; p < buffer + n;) {
                auto* ev = reinterpret_cast<struct inotify_event*>(p);
                // The name is padded with null bytes and len includes the padding, so it is
                // compared as a C string, which ends at the first null. Events without a name have
                // len 0.
                seen += ev->len > 0 && std::string(ev->name) == "reminders.json";
                // Events vary in size: a fixed header followed by len bytes of name.
                p += sizeof(struct inotify_event) + ev->len;
            }
        return seen;
    }

private:
    int fd;
    // Runs on across calls, so count() gives the total since the watch was set up, not what is new
    // since the last call.
    int seen = 0;
};
}  // namespace

// In the desktop notification standard 0 is low, 1 normal and 2 critical. High and Default
// therefore give the same urgency, and None gives -1, which is none of the three.
TEST(DesktopUrgency, HighImportanceIsAnOrdinaryPopupNotACriticalOne) {
    using I = NotificationService::Importance;
    EXPECT_EQ(DesktopNotificationService::urgencyOf(I::High), 1);
    EXPECT_EQ(DesktopNotificationService::urgencyOf(I::Default), 1);
    EXPECT_EQ(DesktopNotificationService::urgencyOf(I::Low), 0);
    EXPECT_EQ(DesktopNotificationService::urgencyOf(I::None), -1);
    EXPECT_EQ(DesktopNotificationService::urgencyOf("high"), 1);
}

// The real helper process, without a session bus: scheduling starts it, clearing ends it.
TEST_F(DesktopNotificationTest, SchedulingStartsOneHelperAndClearingEndsIt) {
    std::vector<std::string> log;
    auto previous = Debug::setSink([&](Debug::Level, const std::string& text) { log.push_back(text); });
    // The helper reads the real clock: the reminders must lie in its future.
    ManualClock clock(std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count());
    // The service gets its clock in microseconds but fire times in milliseconds, so both start
    // from the same moment here.
    const int64_t now = std::llround(double(clock.nowUtcMicros()) / 1000.0);
    // The 0.5 scales the delay, not the moment itself: a reminder due in 69120000 ms is stored as
    // due in 34560000 ms, as checked below.
    DesktopNotificationService service({data.string(), HAMSTER_ASSET_DIR, HAMSTER_REMINDER_BINARY, 0.5}, clock);
    service.registerChannel({"channel_0", "Kurumofu", "Kurumofu", NotificationService::Importance::High});
    int a = service.schedule({"", "ハムスターが餌を欲しがっています。", "icon_0", "icon_1", now + 69120000, 0}, "channel_0");
    int b = service.schedule({"", "Remember Hamster...", "icon_0", "icon_1", now + 1209600000, 0}, "other");
    EXPECT_NE(a, b);

    ReminderSchedule store(data.string());
    ReminderState s = store.read();
    ASSERT_EQ(s.pending.size(), 2u);
    EXPECT_EQ(s.pending[0].fireAtMillis, now + 34560000) << "test runs may shorten the delays";
    EXPECT_EQ(s.pending[0].appName, "Kurumofu");
    EXPECT_EQ(s.pending[1].appName, "Hamster") << "an unknown channel shows under the app's name";
    EXPECT_EQ(s.pending[0].smallIcon, std::string(HAMSTER_ASSET_DIR) + "/sprites/icon_0.svg");
    EXPECT_EQ(s.pending[0].largeIcon, std::string(HAMSTER_ASSET_DIR) + "/sprites/icon_1.svg");
    EXPECT_TRUE(store.helperRunning()) << "started and holding its lock before schedule() returned";
    auto helper = store.helperPid();
    ASSERT_TRUE(helper);
    // A process id other than the test's own shows that the lock is held by a separate process.
    EXPECT_NE(*helper, ::getpid());
    EXPECT_TRUE(std::filesystem::exists(ReminderAutostart::entryPath(data.string())));
    int noService = 0;
    // The comparison adds 1 for each line that holds the message, so noService counts lines.
    for (const std::string& line : log) noService += line.find("cannot be shown now") != std::string::npos;
    EXPECT_EQ(noService, 1) << "said once, and the game plays on";

    service.clearAll();
    EXPECT_TRUE(store.read().pending.empty());
    EXPECT_FALSE(std::filesystem::exists(ReminderAutostart::entryPath(data.string())));
    // Polled, because the helper ends in its own time after clearAll() has returned, while the
    // file and the autostart entry are already checked above.
    EXPECT_TRUE(eventually([&] { return !store.helperRunning(); })) << "the helper ends when nothing is left";
    // The sink writes to the local log through a reference, so it must be replaced before log goes
    // out of scope.
    Debug::setSink(std::move(previous));
}

// Leaving, the game writes the schedule and starts the helper, but does not wait for its answer.
TEST_F(DesktopNotificationTest, LeavingStartsTheHelperWithoutWaitingForIt) {
    std::vector<std::string> log;
    auto previous = Debug::setSink([&](Debug::Level, const std::string& text) { log.push_back(text); });
    ManualClock clock(wallClockMillis() * 1000);
    const int64_t now = wallClockMillis();
    DesktopNotificationService service({data.string(), HAMSTER_ASSET_DIR, HAMSTER_REMINDER_BINARY, 1.0}, clock);
    // Has to come before schedule(): it is what makes the following start of the helper one that
    // is not waited for.
    service.leaving();
    service.schedule({"", "Remember Hamster...", "icon_0", "icon_1", now + 1209600000, 0}, "channel_0");
    ReminderSchedule store(data.string());
    EXPECT_EQ(store.read().pending.size(), 1u) << "on disk before schedule() returned";
    EXPECT_TRUE(std::filesystem::exists(ReminderAutostart::entryPath(data.string())));
    EXPECT_TRUE(eventually([&] { return store.helperRunning(); })) << "the helper was started all the same";
    for (const std::string& line : log) EXPECT_EQ(line.find("cannot be shown now"), std::string::npos) << "no answer was read";
    // The reminder lies 14 days ahead, so without this the helper would stay behind waiting for
    // it.
    service.clearAll();
    EXPECT_TRUE(eventually([&] { return !store.helperRunning(); }));
    Debug::setSink(std::move(previous));
}

TEST_F(DesktopNotificationTest, AMissingHelperIsReportedOnceAndTheScheduleIsKept) {
    std::vector<std::string> errors;
    auto previous = Debug::setSink([&](Debug::Level level, const std::string& text) {
        if (level == Debug::Level::Error) errors.push_back(text);
    });
    ManualClock clock;
    DesktopNotificationService service({data.string(), HAMSTER_ASSET_DIR, (root / "no-such-helper").string(), 1.0}, clock);
    // Each of the three calls finds no helper to start, yet one error is expected in total and
    // three reminders on disk.
    for (int i = 0; i < 3; ++i) service.schedule({"", "Remember Hamster...", "icon_0", "icon_1", 0, 0}, "channel_0");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(ReminderSchedule(data.string()).read().pending.size(), 3u) << "the next login or game run shows them";
    Debug::setSink(std::move(previous));
}

// Leaving clears the schedule and schedules 53 reminders: they reach the file in one write, at the
// end of the batch, and the helper is started once.
TEST_F(DesktopNotificationTest, ABatchOfChangesIsWrittenOnceAtItsEnd) {
    std::vector<std::string> errors;
    auto previous = Debug::setSink([&](Debug::Level level, const std::string& text) {
        if (level == Debug::Level::Error) errors.push_back(text);
    });
    ManualClock clock(wallClockMillis() * 1000);
    // With no helper program to start, the writes counted below can only come from this service.
    DesktopNotificationService service({data.string(), HAMSTER_ASSET_DIR, (root / "no-such-helper").string(), 1.0}, clock);
    // Takes id 1 and also uses up the one error report, so the batch below begins at id 2 and adds
    // no second error.
    service.schedule({"", "from before", "icon_0", "icon_1", 0, 0}, "channel_0");
    // Set up after the first schedule(), whose write would otherwise be counted too.
    ScheduleWrites writes(data);
    std::vector<int> ids;
    {
        // The batch lasts until the closing brace of this block; the single write comes when it is
        // destroyed.
        NotificationBatch batch(&service);
        service.clearAll();
        for (int i = 0; i < 53; ++i) ids.push_back(service.schedule({"", "Remember Hamster...", "icon_0", "icon_1", i, 0}, "c"));
        EXPECT_EQ(writes.count(), 0) << "nothing is written inside the batch";
        // The one entry is still "from before": a reader sees the old schedule, not a
        // half-finished one.
        EXPECT_EQ(ReminderSchedule(data.string()).read().pending.size(), 1u);
    }
    EXPECT_EQ(writes.count(), 1);
    ReminderState s = ReminderSchedule(data.string()).read();
    ASSERT_EQ(s.pending.size(), 53u);
    EXPECT_EQ(s.pending.front().id, 2);
    // Clearing does not start the ids again: 53 reminders from id 2 on end at 54.
    EXPECT_EQ(s.pending.back().id, 54);
    EXPECT_EQ(ids.front(), 2);
    EXPECT_EQ(s.pending.back().largeIcon, std::string(HAMSTER_ASSET_DIR) + "/sprites/icon_1.svg");
    EXPECT_TRUE(std::filesystem::exists(ReminderAutostart::entryPath(data.string())));
    EXPECT_EQ(errors.size(), 1u) << "the missing helper is reported once, batch or not";
    EXPECT_FALSE(std::filesystem::exists(ReminderSchedule(data.string()).path() + ".tmp"));
    Debug::setSink(std::move(previous));
}

// What was on screen is taken off by the helper, never by the game: clearing hands it over, kept
// in the schedule until a helper can start, which ends once it has dealt with it.
TEST_F(DesktopNotificationTest, ClearingWhatWasShownHandsItToTheHelper) {
    auto previous = Debug::setSink([](Debug::Level, const std::string&) {});
    ReminderSchedule store(data.string());
    // Puts the file in the state a helper leaves after showing a reminder, without needing a
    // notification service.
    ASSERT_TRUE(store.update([](ReminderState& s) {
        s.shown = {{3, "bus", ":1.9"}};
        return true;
    }));
    ManualClock clock(wallClockMillis() * 1000);
    DesktopNotificationService noHelper({data.string(), HAMSTER_ASSET_DIR, (root / "no-such-helper").string(), 1.0}, clock);
    // Moves the entry from shown to closing, keeping its id and server, which a helper needs to
    // find it again.
    noHelper.clearAll();
    ReminderState s = store.read();
    EXPECT_TRUE(s.shown.empty());
    ASSERT_EQ(s.closing.size(), 1u);
    EXPECT_EQ(s.closing[0].id, 3u);
    EXPECT_EQ(s.closing[0].server, ":1.9");

    DesktopNotificationService service({data.string(), HAMSTER_ASSET_DIR, HAMSTER_REMINDER_BINARY, 1.0}, clock);
    // Nothing is pending or shown by now; the entry left in closing is the reason a helper has to
    // run at all.
    service.clearAll();
    // Both conditions are needed: no helper running could also mean that none has started yet, and
    // an empty closing list that it has not ended yet.
    EXPECT_TRUE(eventually([&] { return store.read().closing.empty() && !store.helperRunning(); }))
        << "a helper took it and ended";
    EXPECT_FALSE(std::filesystem::exists(ReminderAutostart::entryPath(data.string())));
    Debug::setSink(std::move(previous));
}
