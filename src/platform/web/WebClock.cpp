/*
 * Converts between the game's microseconds and the page's milliseconds.
 */
#include "platform/web/WebClock.h"

#include <cmath>

#include "platform/web/Bridge.h"

int64_t WebClock::nowUtcMicros() const { return int64_t(std::llround(hamsterClockNowMs() * 1000.0)); }

int32_t WebClock::utcOffsetSecondsAt(int64_t utcMicros) const {
    // Rounds down below zero too: -1500 microseconds becomes -2 ms.
    return hamsterClockOffsetAt(std::floor(double(utcMicros) / 1000.0));
}
