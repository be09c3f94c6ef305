/*
 * Holds a settable UTC instant in microseconds, answers a zone's offset at an instant, and
 * converts between instants and ISO 8601 text. Offsets come from ZoneRules a period at a time, and
 * the last period is kept until the zone changes. Moving the clock leaves that cache alone, since
 * each lookup checks its instant against the period's bounds. Parsing and formatting are static
 * and use no clock state.
 */
#include "platform/headless/FakeClock.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "engine/Debug.h"
#include "platform/headless/ZoneRules.h"

namespace {
constexpr int64_t kMicrosPerSecond = 1'000'000;

// Rounds towards minus infinity where / truncates towards zero, so instants before 1970 land in
// the right millisecond and day: -1 over 1000 gives -1, not 0. b must not be zero.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Reads left to right over a string it only refers to, which must outlive it. A failed literal
// consumes nothing, so alternatives can be tried in turn; a failed digits may have consumed some,
// so the parse has to end there.
class Cursor {
public:
    explicit Cursor(const std::string& text) : text(text) {}
    bool digits(int count, int& out) {
        out = 0;
        for (int i = 0; i < count; ++i) {
            if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return false;
            out = out * 10 + (text[pos++] - '0');
        }
        return true;
    }
    bool literal(char c) {
        if (pos >= text.size() || text[pos] != c) return false;
        ++pos;
        return true;
    }
    bool atDigit() const { return pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; }
    bool atEnd() const { return pos == text.size(); }
    char peek() const { return pos < text.size() ? text[pos] : '\0'; }
    void skip() { ++pos; }

private:
    const std::string& text;
    size_t pos = 0;
};
}  // namespace

// nowMicros is set before the body runs, and setZone needs it: the zone is looked up at that
// instant.
FakeClock::FakeClock(int64_t startUtcMicros, std::string zone) : nowMicros(startUtcMicros) {
    if (!setZone(zone)) {
        Debug::logError("FakeClock: using UTC instead of \"" + zone + "\"");
        zoneName = "UTC";
    }
}

int64_t FakeClock::nowUtcMicros() const { return nowMicros; }

int32_t FakeClock::utcOffsetSecondsAt(int64_t utcMicros) const {
    // The period is half-open: its end instant already belongs to the next one, so a DST change
    // takes effect on the exact microsecond.
    if (cacheValid && utcMicros >= cacheBeginMicros && utcMicros < cacheEndMicros) return cacheOffset;
    std::optional<ZoneRules::Period> period = ZoneRules::periodAt(zoneName, utcMicros);
    // Without a period the offset is 0 and the cache keeps what it had.
    if (!period) return 0;
    cacheBeginMicros = period->beginMicros;
    cacheEndMicros = period->endMicros;
    cacheOffset = period->offsetSeconds;
    cacheValid = true;
    return cacheOffset;
}

bool FakeClock::setZone(const std::string& ianaName) {
    std::string problem;
    // The lookup at the present instant doubles as the test of the name; on failure the old zone
    // and its cache stay untouched.
    if (!ZoneRules::periodAt(ianaName, nowMicros, &problem)) {
        Debug::logError("FakeClock: no time zone \"" + ianaName + "\": " + problem);
        return false;
    }
    zoneName = ianaName;
    // The cached offset belongs to the old zone and could still cover the present instant.
    cacheValid = false;
    return true;
}

bool FakeClock::knownZone(const std::string& ianaName) { return ZoneRules::known(ianaName); }

std::string FakeClock::zone() const { return zoneName; }

void FakeClock::advanceMicros(int64_t micros) { nowMicros += micros; }

void FakeClock::setNowUtcMicros(int64_t utcMicros) { nowMicros = utcMicros; }

std::optional<int64_t> FakeClock::parseIso8601(const std::string& text) {
    Cursor in(text);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!(in.digits(4, y) && in.literal('-') && in.digits(2, mo) && in.literal('-') && in.digits(2, d))) {
        return std::nullopt;
    }
    if (!(in.literal('T') || in.literal('t'))) return std::nullopt;
    if (!(in.digits(2, h) && in.literal(':') && in.digits(2, mi) && in.literal(':') && in.digits(2, s))) {
        return std::nullopt;
    }
    int64_t fractionMicros = 0;
    if (in.literal('.')) {
        if (!in.atDigit()) return std::nullopt;
        // The first digit is worth 100000 microseconds and each next one a tenth of that: .25
        // gives 200000 + 50000. From the seventh digit on the scale is 0, so further digits are
        // accepted but dropped.
        int64_t scale = 100'000;
        while (in.atDigit()) {
            fractionMicros += (in.peek() - '0') * scale;
            scale /= 10;
            in.skip();
        }
    }
    int64_t offsetSeconds = 0;
    const bool utc = in.literal('Z') || in.literal('z');
    if (!utc) {
        // Without a zone the instant is ambiguous.
        if (in.peek() != '+' && in.peek() != '-') return std::nullopt;
        int sign = in.peek() == '-' ? -1 : 1;
        in.skip();
        int oh = 0, om = 0;
        if (!(in.digits(2, oh) && in.literal(':') && in.digits(2, om)) || oh > 23 || om > 59) return std::nullopt;
        offsetSeconds = sign * (oh * 3600 + om * 60);
    }
    // Trailing text is refused, and so are 24:00:00 and a leap second's :60.
    if (!in.atEnd() || h > 23 || mi > 59 || s > 59) return std::nullopt;

    using namespace std::chrono;
    year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Catches what the digit counts let through, such as month 13 or 29 February in a common year.
    if (!date.ok()) return std::nullopt;
    int64_t daysSinceEpoch = sys_days{date}.time_since_epoch().count();
    // Local time minus its offset is UTC: 01:30 at -05:00 has offset -18000, so 18000 seconds are
    // added and it becomes 06:30Z.
    int64_t seconds = daysSinceEpoch * 86'400 + h * 3600 + mi * 60 + s - offsetSeconds;
    return seconds * kMicrosPerSecond + fractionMicros;
}

namespace {
// Writes value as `width` decimal digits, leading zeros included.
char* putDigits(char* at, unsigned value, int width) {
    // Fills from the right, so a value with more digits than width would lose its leading ones.
    for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = char('0' + value % 10);
    return at + width;
}
}  // namespace

std::string FakeClock::formatIsoUtcMillis(int64_t utcMicros) {
    using namespace std::chrono;
    // Microseconds below a millisecond are floored away. For -1, millis is -1, dayIndex -1 and
    // msOfDay 86399999, which reads 1969-12-31T23:59:59.999Z.
    int64_t millis = floorDiv(utcMicros, 1000);
    int64_t dayIndex = floorDiv(millis, 86'400'000);
    int64_t msOfDay = millis - dayIndex * 86'400'000;
    year_month_day date{sys_days{days{dayIndex}}};
    const int year = static_cast<int>(date.year());
    if (year >= 0 && year <= 9999) {
        // Every event carries the time, so it is written digit by digit rather than by snprintf.
        char text[24];
        char* at = putDigits(text, unsigned(year), 4);
        *at++ = '-';
        at = putDigits(at, static_cast<unsigned>(date.month()), 2);
        *at++ = '-';
        at = putDigits(at, static_cast<unsigned>(date.day()), 2);
        *at++ = 'T';
        at = putDigits(at, unsigned(msOfDay / 3'600'000), 2);
        *at++ = ':';
        at = putDigits(at, unsigned(msOfDay / 60'000 % 60), 2);
        *at++ = ':';
        at = putDigits(at, unsigned(msOfDay / 1000 % 60), 2);
        *at++ = '.';
        at = putDigits(at, unsigned(msOfDay % 1000), 3);
        *at++ = 'Z';
        // The 24 characters fill the array with no room for a terminator, so the string is built
        // from the two ends.
        return std::string(text, at);
    }
    // Years outside 0 to 9999 do not fit the fixed layout above.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(msOfDay / 3'600'000), static_cast<int>(msOfDay / 60'000 % 60),
                  static_cast<int>(msOfDay / 1000 % 60), static_cast<int>(msOfDay % 1000));
    return buffer;
}
