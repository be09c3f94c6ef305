/*
 * Each override becomes one event with a JSON payload, passed straight to the callback given at
 * construction.
 */
#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/DeviceClock.h"
#include "platform/NotificationService.h"

// Records channels, scheduled notifications and clears as driver events instead of showing them.
class RecordingNotificationService : public NotificationService {
public:
    RecordingNotificationService(const DeviceClock& clock, std::function<void(const std::string&, nlohmann::ordered_json)> emit);
    void registerChannel(const Channel& channel) override;
    int schedule(const Notification& notification, const std::string& channelId) override;
    void clearAll() override;

private:
    // Held by reference, so the clock must outlive this service; schedule reads it on each call.
    const DeviceClock& clock;
    std::function<void(const std::string&, nlohmann::ordered_json)> emit;
    int nextId = 0;
};
