#pragma once
#include <cstdint>

// The device's wall clock. Instants are microseconds since 1970-01-01T00:00:00Z.
class DeviceClock {
public:
    virtual ~DeviceClock() = default;
    virtual int64_t nowUtcMicros() const = 0;
    // The local UTC offset in seconds in force at the given UTC instant.
    virtual int32_t utcOffsetSecondsAt(int64_t utcMicros) const = 0;
    int32_t utcOffsetSecondsNow() const { return utcOffsetSecondsAt(nowUtcMicros()); }
};
