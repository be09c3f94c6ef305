#include "platform/desktop/DesktopNotificationService.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/Debug.h"
#include "platform/desktop/reminder/ReminderAutostart.h"
#include "unit/platform/reminder/ReminderTestFolder.h"
#include "unit/support/ManualClock.h"

using DesktopNotificationTest = ReminderTestFolder;

namespace {
// Polls a condition that another process makes true; bounded, never a measure of speed.
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}
}  // namespace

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
    const int64_t now = std::llround(double(clock.nowUtcMicros()) / 1000.0);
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
    EXPECT_NE(*helper, ::getpid());
    EXPECT_TRUE(std::filesystem::exists(ReminderAutostart::entryPath(data.string())));
    int noService = 0;
    for (const std::string& line : log) noService += line.find("cannot be shown now") != std::string::npos;
    EXPECT_EQ(noService, 1) << "said once, and the game plays on";

    service.clearAll();
    EXPECT_TRUE(store.read().pending.empty());
    EXPECT_FALSE(std::filesystem::exists(ReminderAutostart::entryPath(data.string())));
    EXPECT_TRUE(eventually([&] { return !store.helperRunning(); })) << "the helper ends when nothing is left";
    Debug::setSink(std::move(previous));
}

TEST_F(DesktopNotificationTest, AMissingHelperIsReportedOnceAndTheScheduleIsKept) {
    std::vector<std::string> errors;
    auto previous = Debug::setSink([&](Debug::Level level, const std::string& text) {
        if (level == Debug::Level::Error) errors.push_back(text);
    });
    ManualClock clock;
    DesktopNotificationService service({data.string(), HAMSTER_ASSET_DIR, (root / "no-such-helper").string(), 1.0}, clock);
    for (int i = 0; i < 3; ++i) service.schedule({"", "Remember Hamster...", "icon_0", "icon_1", 0, 0}, "channel_0");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(ReminderSchedule(data.string()).read().pending.size(), 3u) << "the next login or game run shows them";
    Debug::setSink(std::move(previous));
}
