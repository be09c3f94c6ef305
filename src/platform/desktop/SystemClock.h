#pragma once
#include "platform/DeviceClock.h"

// The real wall clock; zone rules come from the C library, so TZ is honoured.
class SystemClock : public DeviceClock {
public:
    SystemClock();
    int64_t nowUtcMicros() const override;
    int32_t utcOffsetSecondsAt(int64_t utcMicros) const override;
    // Re-reads TZ and the zone files, e.g. after TZ was changed in this process.
    void refreshZone();
};
