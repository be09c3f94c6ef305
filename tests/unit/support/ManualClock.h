#pragma once
#include <cmath>
#include <cstdint>

#include "platform/DeviceClock.h"

// A wall clock that moves only when a test moves it; UTC unless an offset is set.
class ManualClock : public DeviceClock {
public:
    static constexpr int64_t kMicrosPerSecond = 1'000'000;
    // 2024-01-01T00:00:00Z.
    static constexpr int64_t kDefaultStartMicros = int64_t{1'704'067'200} * kMicrosPerSecond;

    explicit ManualClock(int64_t startUtcMicros = kDefaultStartMicros) : nowMicros(startUtcMicros) {}

    int64_t nowUtcMicros() const override { return nowMicros; }
    int32_t utcOffsetSecondsAt(int64_t) const override { return offsetSeconds; }

    void setNowUtcMicros(int64_t utcMicros) { nowMicros = utcMicros; }
    // Rounded to the microsecond; negative moves the clock back.
    void advanceSeconds(double seconds) { nowMicros += std::llround(seconds * double(kMicrosPerSecond)); }

    int32_t offsetSeconds = 0;

private:
    int64_t nowMicros;
};
