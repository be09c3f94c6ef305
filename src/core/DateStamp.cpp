#include "core/DateStamp.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>

#include "core/BadValueLog.h"
#include "platform/DeviceClock.h"
#include "platform/SavedSettings.h"

namespace {
constexpr uint64_t kLocalBit = uint64_t{1} << 63;
constexpr int64_t kTwoPow62 = int64_t{1} << 62;
constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;
constexpr int64_t kTicksPerMicro = 10;

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// A device clock is outside input too. Instants beyond the last tick of the format, or a day or
// more before its first (within a day a local date can still be written and read back), are
// held at those ends, so neither the ticks nor any difference of them can overflow.
constexpr int64_t kFirstMicros = -(DateStamp::kUnixEpochTicks + DateStamp::kTicksPerDay) / kTicksPerMicro + 1;
constexpr int64_t kLastMicros = (DateStamp::kMaxTicks - DateStamp::kUnixEpochTicks) / kTicksPerMicro;

int64_t saturatedMicros(int64_t utcMicros) { return std::clamp(utcMicros, kFirstMicros, kLastMicros); }

int64_t utcTicksFromMicros(int64_t utcMicros) {
    return DateStamp::kUnixEpochTicks + saturatedMicros(utcMicros) * kTicksPerMicro;
}

int64_t utcMicrosFromTicks(int64_t ticks) { return floorDiv(ticks - DateStamp::kUnixEpochTicks, kTicksPerMicro); }

std::optional<int64_t> parseSigned(const std::string& text) {
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), isSpace).base();
    if (first == last) return std::nullopt;
    const char* begin = &*first;
    const char* end = begin + (last - first);
    // from_chars takes a minus but not a plus, and must not see a sign after the plus.
    if (*begin == '+') {
        ++begin;
        if (begin == end || *begin == '-' || *begin == '+') return std::nullopt;
    }
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}
}  // namespace

std::string DateStamp::now(const DeviceClock& clock) {
    // Local now minus the offset in force is the UTC instant itself; only UTC is stored.
    int64_t ticks = utcTicksFromMicros(clock.nowUtcMicros());
    if (ticks < 0) ticks += kTwoPow62;
    uint64_t packed = kLocalBit | (static_cast<uint64_t>(ticks) & kTicksMask);
    return std::to_string(static_cast<int64_t>(packed));
}

std::optional<int64_t> DateStamp::decodeLocalTicks(const std::string& text, const DeviceClock& clock) {
    std::optional<int64_t> parsed = parseSigned(text);
    if (!parsed) return std::nullopt;
    uint64_t bits = static_cast<uint64_t>(*parsed);
    int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    if (bits & kLocalBit) {
        // A local date taken just after year 1 in a zone east of UTC wrapped below zero.
        if (ticks > kTwoPow62 - kTicksPerDay) ticks -= kTwoPow62;
        int64_t lookup = std::clamp<int64_t>(ticks, 0, kMaxTicks);
        int64_t offsetTicks = int64_t{clock.utcOffsetSecondsAt(utcMicrosFromTicks(lookup))} * kTicksPerSecond;
        ticks += offsetTicks;
        if (ticks < 0) ticks += kTicksPerDay;
    }
    if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
    return ticks;
}

int64_t DateStamp::localNowTicks(const DeviceClock& clock) {
    int64_t utcMicros = saturatedMicros(clock.nowUtcMicros());
    return utcTicksFromMicros(utcMicros) + int64_t{clock.utcOffsetSecondsAt(utcMicros)} * kTicksPerSecond;
}

std::string DateStamp::readSelfInitialising(SavedSettings& settings, const std::string& key,
                                            const DeviceClock& clock) {
    std::string text = settings.getString(key, "");
    if (text.empty()) {
        settings.setString(key, now(clock));
        text = settings.getString(key, "");
    }
    return text;
}

double DateStamp::elapsedSeconds(SavedSettings& settings, const std::string& key, const DeviceClock& clock) {
    std::string text = readSelfInitialising(settings, key, clock);
    std::optional<int64_t> then = decodeLocalTicks(text, clock);
    if (!then) {
        // Keep the text: a later build may read it, and rewriting would hide the fault.
        BadValueLog::report(key, text, "not a date, read as now");
        return 0.0;
    }
    return static_cast<double>(localNowTicks(clock) - *then) * 0.0000001;
}

std::string DateStamp::formatLocal(int64_t localTicks) {
    using namespace std::chrono;
    int64_t dayIndex = floorDiv(localTicks, kTicksPerDay);
    int64_t secondOfDay = (localTicks - dayIndex * kTicksPerDay) / kTicksPerSecond;
    year_month_day date{sys_days{year{1} / January / 1} + days{dayIndex}};
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d/%02u/%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60));
    return buffer;
}
