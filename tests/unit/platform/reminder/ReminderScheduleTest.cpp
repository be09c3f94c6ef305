/*
 * Saves, damages and locks a ReminderSchedule in the fixture's data folder and checks what comes
 * back. Changes go in through update(), whose callback edits the state and returns true, and
 * read() gives the state back from the file. The helper lock is separate from both: it is held by
 * the object that acquireHelperLock() returns, until release().
 */
#include "platform/desktop/reminder/ReminderSchedule.h"

#include <fstream>

#include "unit/platform/reminder/ReminderTestFolder.h"

using ScheduleTest = ReminderTestFolder;

namespace {
ReminderState sample() {
    ReminderState s;
    s.channels["channel_0"] = {"Kurumofu", "Kurumofu", "high"};
    ReminderEntry e;
    e.id = 7;
    // Too large for 32 bits and not a whole second, so a narrowed or rounded time would not read
    // back equal.
    e.fireAtMillis = 1704067200123;
    e.text = "急いで餌をあげてください！\u3000ハムスターが死んでしまいそうです！";
    e.smallIcon = "/a/icon_0.svg";
    e.largeIcon = "/a/icon_1.svg";
    e.channel = "channel_0";
    e.appName = "Kurumofu";
    s.pending.push_back(e);
    // The shown and the closing entry differ in id and server, so the test notices if the two
    // lists are swapped or merged.
    s.shown.push_back({42, "bus-id", ":1.4"});
    s.closing.push_back({41, "bus-id", ":1.3"});
    s.nextId = 8;
    return s;
}
}  // namespace

TEST_F(ScheduleTest, ASavedScheduleReadsBackWhole) {
    ReminderSchedule schedule(data.string());
    ASSERT_TRUE(schedule.update([](ReminderState& s) {
        s = sample();
        return true;
    }));
    ReminderState back = schedule.read();
    ASSERT_EQ(back.pending.size(), 1u);
    const ReminderEntry& e = back.pending[0];
    EXPECT_EQ(e.id, 7);
    EXPECT_EQ(e.fireAtMillis, 1704067200123);
    EXPECT_EQ(e.text, sample().pending[0].text);
    EXPECT_EQ(e.largeIcon, "/a/icon_1.svg");
    EXPECT_EQ(e.appName, "Kurumofu");
    ASSERT_EQ(back.shown.size(), 1u);
    EXPECT_EQ(back.shown[0].id, 42u);
    EXPECT_EQ(back.shown[0].server, ":1.4");
    ASSERT_EQ(back.closing.size(), 1u);
    EXPECT_EQ(back.closing[0].id, 41u);
    EXPECT_EQ(back.closing[0].server, ":1.3");
    EXPECT_EQ(back.channels.at("channel_0").importance, "high");
    EXPECT_EQ(back.nextId, 8);
    EXPECT_FALSE(std::filesystem::exists(schedule.path() + ".tmp")) << "the new file replaces the old one";
}

TEST_F(ScheduleTest, ADamagedFileIsMovedAsideAndReadsAsEmpty) {
    ReminderSchedule schedule(data.string());
    for (const char* bytes : {"", "{\"version\":1,\"pending\":[{\"id\":\"x\"}]}", "{\"version\":2}", "[1,2", "\x01\x02"}) {
        SCOPED_TRACE(bytes);
        // The read of the pass before moved the file away, so each pass writes a new one. The
        // .damaged copy stays between passes, and moving the next file must cope with it.
        std::ofstream(schedule.path(), std::ios::trunc) << bytes;
        EXPECT_TRUE(schedule.read().pending.empty());
        EXPECT_FALSE(std::filesystem::exists(schedule.path()));
        EXPECT_TRUE(std::filesystem::exists(schedule.path() + ".damaged"));
    }
}

TEST_F(ScheduleTest, OnlyOneHelperHoldsTheFolderAndItsPidIsKnown) {
    ReminderSchedule schedule(data.string());
    EXPECT_FALSE(schedule.helperRunning());
    auto first = schedule.acquireHelperLock();
    ASSERT_TRUE(first);
    EXPECT_TRUE(schedule.helperRunning());
    EXPECT_EQ(schedule.helperPid(), ::getpid());
    // This attempt comes from the same process as the first, so a lock that conflicts only between
    // processes would not be enough.
    EXPECT_FALSE(schedule.acquireHelperLock()) << "a second helper finds the folder served";
    // Changing the schedule takes the other lock byte: it is not blocked by the running helper.
    EXPECT_TRUE(schedule.update([](ReminderState&) { return true; }));
    first->release();
    EXPECT_FALSE(schedule.helperRunning());
    EXPECT_TRUE(schedule.acquireHelperLock());
}
