#pragma once
#include "platform/DeviceClock.h"

// The device's clock as the browser tells it (Date): the time and the zone's offset at any instant.
class WebClock : public DeviceClock {
public:
    int64_t nowUtcMicros() const override;
    int32_t utcOffsetSecondsAt(int64_t utcMicros) const override;
};
