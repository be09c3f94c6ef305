#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/DeviceClock.h"
#include "platform/NotificationService.h"
#include "platform/desktop/reminder/ReminderSchedule.h"

struct DesktopNotificationOptions {
    std::string dataDir;
    std::string assetDir;     // the icons are its sprites/<name>.svg
    std::string helperPath;   // the hamster-reminder executable
    // Test runs shorten every delay by this factor, so that a day's reminder comes in seconds.
    double delayScale = 1.0;
};

// Reminders on the desktop: the schedule is kept in the data folder and shown by the reminder
// helper, a process of its own that is started when something is scheduled and outlives the game.
// The game never talks to the notification service itself: the helper shows and closes the
// reminders, and says when it starts whether they can be shown now.
class DesktopNotificationService : public NotificationService {
public:
    DesktopNotificationService(DesktopNotificationOptions options, const DeviceClock& clock);
    ~DesktopNotificationService() override;

    void registerChannel(const Channel& channel) override;
    int schedule(const Notification& notification, const std::string& channelId) override;
    void clearAll() override;
    // A batch keeps the schedule locked and writes it once, at its end.
    void beginBatch() override;
    void endBatch() override;

    // The game is leaving: a helper started from now on is not waited for. Its answer would only
    // be logged after the window has gone; the schedule and the autostart entry are written first.
    void leaving() { awaitHelper = false; }

    // The freedesktop urgency of a channel's importance (-1: not shown at all).
    static int urgencyOf(Importance importance);
    static int urgencyOf(const std::string& importanceName);

private:
    // Runs fn on the schedule: inside a batch on the batch's state, else as a write of its own.
    // With follow, the autostart entry and the helper are then brought in line with what is left.
    void change(const std::function<bool(ReminderState&)>& fn, bool follow);
    void followState(const ReminderState& state);
    const std::string& iconPath(const std::string& resource);
    bool startHelper(bool waitForReady);
    std::string awaitReady(int fd);

    DesktopNotificationOptions options;
    const DeviceClock& clock;
    ReminderSchedule store;
    std::unique_ptr<ReminderSchedule::Transaction> batch;
    int batchDepth = 0;
    bool batchFollows = false;
    std::map<std::string, std::string> icons;   // resource name -> file, looked up once
    bool serviceReported = false;
    bool helperFailureLogged = false;
    bool awaitHelper = true;
};
