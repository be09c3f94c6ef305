#pragma once
#include <map>
#include <string>

#include "platform/DeviceClock.h"
#include "platform/NotificationService.h"

// Reminders in a browser: the Notification API, with a timer for each scheduled one while the
// page lives, open or in the background. A page cannot wake once it is closed, so what was
// scheduled then is not shown (the game schedules again each time it goes to the background).
class WebNotificationService : public NotificationService {
public:
    // delayScale shortens every delay for test runs, as on the desktop.
    WebNotificationService(const DeviceClock& clock, std::string iconFolder, double delayScale = 1.0);

    void registerChannel(const Channel& channel) override;
    int schedule(const Notification& notification, const std::string& channelId) override;
    void clearAll() override;

    size_t channelCount() const { return channels.size(); }

private:
    const DeviceClock& clock;
    std::string iconFolder;   // where <icon>.svg is, as the page's address sees it
    double delayScale;
    std::map<std::string, Channel> channels;
    int nextId = 1;
};
