#pragma once
#include <cstdint>
#include <string>

// The device's local notifications: channels, notifications scheduled for a moment, and
// clearing every scheduled and shown one of the app.
class NotificationService {
public:
    // The levels of a channel, lowest first.
    enum class Importance { None, Low, Default, High };

    struct Channel {
        std::string id;
        std::string name;
        std::string description;
        Importance importance = Importance::Default;
    };

    struct Notification {
        std::string title;
        std::string text;
        std::string smallIcon;   // an app resource name ("icon_0")
        std::string largeIcon;
        int64_t fireAtUtcMillis = 0;
        int number = 0;          // badge count
    };

    virtual ~NotificationService() = default;
    virtual void registerChannel(const Channel& channel) = 0;
    // Returns the id the service gives the notification.
    virtual int schedule(const Notification& notification, const std::string& channelId) = 0;
    // Cancels every scheduled notification of the app, then removes every one being shown.
    virtual void clearAll() = 0;
    // Changes between the two are kept together and stored at the end in one go (NotificationBatch).
    virtual void beginBatch() {}
    virtual void endBatch() {}

    static const char* importanceName(Importance importance);
};
