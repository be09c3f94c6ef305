/*
 * Finds a time zone in the date library's database and gives the UTC offset in force at an
 * instant, with the bounds of the period it holds for. Both public functions go through locate,
 * which turns the library's exception for an unknown name into a null pointer.
 */
#include "platform/headless/ZoneRules.h"

#include <chrono>
#include <exception>
#include <limits>

#include <date/tz.h>

namespace {
constexpr int64_t kMicrosPerSecond = 1'000'000;

// The first and last rule periods reach the ends of time; keep them from overflowing.
int64_t secondsToMicrosSaturated(int64_t seconds) {
    // Whole seconds that still fit once multiplied: 9223372036854.
    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / kMicrosPerSecond;
    if (seconds >= limit) return std::numeric_limits<int64_t>::max();
    if (seconds <= -limit) return std::numeric_limits<int64_t>::min();
    return seconds * kMicrosPerSecond;
}

const date::time_zone* locate(const std::string& name, std::string* problem) {
    try {
        return date::locate_zone(name);
    } catch (const std::exception& e) {
        // The problem text is optional; known passes none.
        if (problem) *problem = e.what();
        return nullptr;
    }
}
}  // namespace

bool ZoneRules::known(const std::string& ianaName) { return locate(ianaName, nullptr) != nullptr; }

std::optional<ZoneRules::Period> ZoneRules::periodAt(const std::string& ianaName, int64_t utcMicros,
                                                     std::string* problem) {
    const date::time_zone* tz = locate(ianaName, problem);
    if (tz == nullptr) return std::nullopt;
    using namespace std::chrono;
    // The period includes its begin but not its end, so the end is already the next period's first
    // instant.
    date::sys_info info = tz->get_info(date::sys_time<microseconds>{microseconds{utcMicros}});
    return Period{secondsToMicrosSaturated(info.begin.time_since_epoch().count()),
                  secondsToMicrosSaturated(info.end.time_since_epoch().count()),
                  static_cast<int32_t>(info.offset.count())};
}
