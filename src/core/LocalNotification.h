#pragma once
#include <string>

// Talks to the device's local-notification service on the game's behalf.
class LocalNotification {
public:
    LocalNotification() = delete;

    static void RegisterChannel(const std::string& channelId, const std::string& title, const std::string& description);
    static void AllClear();
    // The id is accepted for the callers' bookkeeping only; the service assigns its own.
    static void AddSchedule(const std::string& title, const std::string& message, int id, int badgeCount,
                            double elapsedTime, const std::string& channelId);

private:
    static void SetAndroidNotification(const std::string& title, const std::string& message, int badgeCount,
                                       double elapsedTime, const std::string& cannelId);
};
