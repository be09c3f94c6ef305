#pragma once
#include <memory>
#include <string>

#include "platform/DeviceClock.h"
#include "platform/NotificationService.h"
#include "platform/desktop/reminder/ReminderSchedule.h"

class FreedesktopNotifier;

struct DesktopNotificationOptions {
    std::string dataDir;
    std::string assetDir;     // the icons are its sprites/<name>.svg
    std::string helperPath;   // the hamster-reminder executable
    // Test runs shorten every delay by this factor, so that a day's reminder comes in seconds.
    double delayScale = 1.0;
};

// Reminders on the desktop: the schedule is kept in the data folder and shown by the reminder
// helper, a process of its own that is started when something is scheduled and outlives the game.
class DesktopNotificationService : public NotificationService {
public:
    DesktopNotificationService(DesktopNotificationOptions options, const DeviceClock& clock);
    ~DesktopNotificationService() override;

    void registerChannel(const Channel& channel) override;
    int schedule(const Notification& notification, const std::string& channelId) override;
    void clearAll() override;

    // The freedesktop urgency of a channel's importance (-1: not shown at all).
    static int urgencyOf(Importance importance);
    static int urgencyOf(const std::string& importanceName);

private:
    std::string iconPath(const std::string& resource) const;
    bool startHelper();
    void checkServiceOnce();

    DesktopNotificationOptions options;
    const DeviceClock& clock;
    ReminderSchedule store;
    std::unique_ptr<FreedesktopNotifier> notifier;
    bool serviceChecked = false;
    bool helperFailureLogged = false;
};
