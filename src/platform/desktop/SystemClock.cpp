/*
 * Reads the system's wall clock in microseconds and asks the C library for the local zone's offset
 * at a given moment.
 */
#include "platform/desktop/SystemClock.h"

#include <chrono>
#include <ctime>

SystemClock::SystemClock() { refreshZone(); }

int64_t SystemClock::nowUtcMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int32_t SystemClock::utcOffsetSecondsAt(int64_t utcMicros) const {
    int64_t seconds = utcMicros / 1'000'000;
    // Division rounds toward zero, so -1 microsecond gives second 0; stepping back to -1 puts
    // times before the epoch in the right second.
    if (utcMicros % 1'000'000 < 0) --seconds;
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return 0;
    return static_cast<int32_t>(local.tm_gmtoff);
}

// localtime_r need not re-read TZ by itself.
void SystemClock::refreshZone() { tzset(); }
