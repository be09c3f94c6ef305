/*
 * Turns each notification call into one named JSON event handed to the `emit` callback, keeping
 * nothing but the next id. Fire times become delays from the device clock's present.
 */
#include "platform/headless/RecordingNotificationService.h"

#include <cmath>
#include <utility>

RecordingNotificationService::RecordingNotificationService(
    const DeviceClock& deviceClock, std::function<void(const std::string&, nlohmann::ordered_json)> emitEvent)
    : clock(deviceClock), emit(std::move(emitEvent)) {}

void RecordingNotificationService::registerChannel(const Channel& channel) {
    emit("notification.channel", {{"id", channel.id},
                                  {"name", channel.name},
                                  {"description", channel.description},
                                  {"importance", importanceName(channel.importance)}});
}

int RecordingNotificationService::schedule(const Notification& n, const std::string& channelId) {
    // Measured from the present on the same millisecond grid as the fire time, so whole delays stay whole.
    const double nowMillis = std::round(double(clock.nowUtcMicros()) / 1000.0);
    // A clock at 1,000,400 microseconds rounds to 1000 ms, so a fire time of 6000 ms gives a
    // `fire_in` of 5.0. A time already past gives a negative number.
    emit("notification.schedule", {{"title", n.title},
                                   {"text", n.text},
                                   {"fire_in", (double(n.fireAtUtcMillis) - nowMillis) / 1000.0},
                                   {"channel", channelId},
                                   {"small_icon", n.smallIcon},
                                   {"large_icon", n.largeIcon},
                                   {"number", n.number}});
    // Ids count up from 0, and clearAll does not start them over.
    return nextId++;
}

void RecordingNotificationService::clearAll() { emit("notification.clear", nlohmann::ordered_json::object()); }
