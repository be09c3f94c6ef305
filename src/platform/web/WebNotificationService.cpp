/*
 * Turns each reminder into a timed request to the page, using the channels registered beforehand
 * for importance and a fallback title. An id is returned even when nothing is scheduled.
 */
#include "platform/web/WebNotificationService.h"

#include <cmath>

#include "engine/Debug.h"
#include "platform/web/ServiceBridge.h"

namespace {
// A browser notification always shows a title; the game's reminders leave theirs to the app's name.
constexpr const char* kAppName = "Hamster";
}  // namespace

// A scale outside the range above 0 up to 1 falls back to 1, leaving delays unchanged.
WebNotificationService::WebNotificationService(const DeviceClock& c, std::string icons, double scale)
    : clock(c), iconFolder(std::move(icons)), delayScale(scale > 0 && scale <= 1 ? scale : 1.0) {
    hamsterNotifyInit();
}

void WebNotificationService::registerChannel(const Channel& channel) { channels[channel.id] = channel; }

int WebNotificationService::schedule(const Notification& n, const std::string& channelId) {
    const int id = nextId++;
    auto channel = channels.find(channelId);
    // Only a registered channel can silence a reminder; an unknown id lets it through.
    if (channel != channels.end() && channel->second.importance == Importance::None) return id;
    if (hamsterNotifyPermission() == 0) {
        Debug::log("reminder " + std::to_string(id) + " not scheduled: the browser shows no notifications for this page");
        return id;
    }
    const double nowMs = double(clock.nowUtcMicros()) / 1000.0;
    // The delay is scaled, not the instant: 60000 ms ahead at 0.1 fires after 6000 ms, and a past
    // time fires now.
    const double at = nowMs + std::max(0.0, double(n.fireAtUtcMillis) - nowMs) * delayScale;
    std::string title = n.title;
    if (title.empty()) title = channel != channels.end() && !channel->second.name.empty() ? channel->second.name : kAppName;
    const std::string icon = n.smallIcon.empty() ? std::string() : iconFolder + "/" + n.smallIcon + ".svg";
    hamsterNotifyAt(id, at, title.c_str(), n.text.c_str(), icon.c_str());
    return id;
}

void WebNotificationService::clearAll() { hamsterNotifyClearAll(); }
