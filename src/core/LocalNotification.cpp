/*
 * Passes notification requests to the service of the running engine. The service is looked up on
 * each call and never kept, so a request made without one does nothing. AddSchedule drops its id
 * and hands the rest to SetAndroidNotification, which turns the delay into an absolute time.
 */
#include "core/LocalNotification.h"

#include <cmath>

#include "engine/Engine.h"
#include "platform/Platform.h"

namespace {
// The service of the running game; none outside a game (some unit tests), and then nothing happens.
NotificationService* service() {
    Engine* e = Engine::current();
    return e ? e->platform().notifications : nullptr;
}
}  // namespace

void LocalNotification::RegisterChannel(const std::string& channelId, const std::string& title,
                                        const std::string& description) {
    if (NotificationService* s = service())
        s->registerChannel({channelId, title, description, NotificationService::Importance::High});
}

void LocalNotification::AllClear() {
    if (NotificationService* s = service()) s->clearAll();
}

void LocalNotification::AddSchedule(const std::string& title, const std::string& message, int /*id*/, int badgeCount,
                                    double elapsedTime, const std::string& channelId) {
    SetAndroidNotification(title, message, badgeCount, elapsedTime, channelId);
}

void LocalNotification::SetAndroidNotification(const std::string& title, const std::string& message, int badgeCount,
                                               double elapsedTime, const std::string& cannelId) {
    NotificationService* s = service();
    if (!s) return;
    // The engine exists here, because service() returns null without one.
    const Platform& p = Engine::current()->platform();
    NotificationService::Notification n;
    n.title = title;
    n.text = message;
    n.smallIcon = "icon_0";
    n.largeIcon = "icon_1";
    n.number = badgeCount;
    // The device's present plus the delay, to the nearest millisecond.
    n.fireAtUtcMillis = std::llround((double(p.clock->nowUtcMicros()) + elapsedTime * 1e6) / 1000.0);
    s->schedule(n, cannelId);
}
