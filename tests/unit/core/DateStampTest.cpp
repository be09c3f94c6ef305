/*
 * Checks the stored date text, a signed 64-bit number in decimal that holds 100 ns ticks since
 * year 1 and a kind in its top two bits. The tests follow a date from FakeClock through now into
 * text and back through decodeLocalTicks, then measure elapsedSeconds against a date kept in
 * settings. MemorySettings counts writes, to show that a read stores a date only when there is
 * none, and ErrorCapture collects the errors logged for bad text. Clock values are in microseconds
 * and date values in ticks, so conversions between them multiply or divide by ten.
 */
#include "core/DateStamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "platform/SavedSettings.h"
#include "platform/headless/FakeClock.h"

namespace {
constexpr int64_t kSecond = 1'000'000;
constexpr int64_t kHour = 3600 * kSecond;
constexpr int64_t kDay = 24 * kHour;
const std::string kKey = "FirstDate";

// Text that does not parse fails the test without stopping it, and the time falls back to 0, the
// Unix epoch.
int64_t at(const std::string& iso) {
    std::optional<int64_t> micros = FakeClock::parseIso8601(iso);
    EXPECT_TRUE(micros.has_value()) << iso;
    return micros.value_or(0);
}

// Settings in memory, counting writes so a test can see that a read left the store alone.
class MemorySettings : public SavedSettings {
public:
    int32_t getInt(const std::string& key, int32_t defaultValue) const override {
        auto it = values.find(key);
        // A key that holds the other type counts as missing and gives the default, so std::get
        // cannot throw here.
        return it != values.end() && std::holds_alternative<int32_t>(it->second) ? std::get<int32_t>(it->second)
                                                                                 : defaultValue;
    }
    void writeInt(const std::string& key, int32_t value) override {
        values[key] = value;
        ++writes;
    }
    std::string getString(const std::string& key, const std::string& defaultValue) const override {
        auto it = values.find(key);
        return it != values.end() && std::holds_alternative<std::string>(it->second)
                   ? std::get<std::string>(it->second)
                   : defaultValue;
    }
    void writeString(const std::string& key, const std::string& value) override {
        values[key] = value;
        ++writes;
    }
    void save() override {}
    std::vector<Entry> entries() const override { return {}; }

    std::map<std::string, Value> values;
    // Counts the test's own setString calls as well as writes made by the code under test.
    int writes = 0;
};

// Takes over the debug sink for its own lifetime and puts the previous one back when destroyed.
// Messages below Error level are dropped meanwhile. The sink captures this, so the object must
// stay where it was built.
class ErrorCapture {
public:
    ErrorCapture() {
        previous = Debug::setSink([this](Debug::Level level, const std::string& text) {
            if (level == Debug::Level::Error) errors.push_back(text);
        });
    }
    ~ErrorCapture() { Debug::setSink(previous); }
    std::vector<std::string> errors;

private:
    Debug::Sink previous;
};
}  // namespace

TEST(DateStamp, PresentIsTheSameTextInEveryZone) {
    // The offsets run from -11 to +14 hours and include half hours, so a local time leaking into
    // the text would show.
    for (const char* zone : {"UTC", "Asia/Tokyo", "America/New_York", "Asia/Kolkata", "Pacific/Kiritimati",
                             "Pacific/Pago_Pago", "Australia/Lord_Howe"}) {
        FakeClock clock(at("2024-01-01T00:00:00Z"), zone);
        // The ticks of this instant, 638396640000000000, minus 2^63 give this number: the set top
        // bit marks a local date whose ticks are kept in UTC.
        EXPECT_EQ(DateStamp::now(clock), "-8584975396854775808") << zone;
    }
}

TEST(DateStamp, StoredPresentDecodesToLocalNow) {
    for (const char* zone : {"UTC", "Asia/Tokyo", "America/New_York", "Asia/Kolkata"}) {
        for (const char* instant : {"2024-01-01T00:00:00Z", "2024-07-15T13:45:10.5Z", "1999-12-31T23:59:59Z"}) {
            FakeClock clock(at(instant), zone);
            EXPECT_EQ(DateStamp::decodeLocalTicks(DateStamp::now(clock), clock),
                      std::optional<int64_t>(DateStamp::localNowTicks(clock)))
                << zone << ' ' << instant;
        }
    }
    FakeClock tokyo(at("2024-01-01T00:00:00Z"), "Asia/Tokyo");
    EXPECT_EQ(DateStamp::formatLocal(DateStamp::localNowTicks(tokyo)), "2024/01/01 09:00:00");
}

TEST(DateStamp, DecodesEveryKindOfStoredText) {
    // The unmarked form is this number itself. Adding 2^62 gives 5250082658427387904, the UTC
    // kind, and subtracting 2^63 gives -8584975396854775808, the local kind. Only the last has the
    // zone's offset added on reading.
    const int64_t ticks2024 = 638'396'640'000'000'000;
    struct Case {
        const char* text;
        // Empty where the text must be refused: no digits, stray characters, a doubled sign, a
        // number outside int64, or ticks past the last date.
        std::optional<int64_t> ticks;
    };
    // Read in Tokyo (+9 h, no DST), so a local date shows the offset being added.
    const std::vector<Case> cases = {
        {"-8584975396854775808", ticks2024 + 9 * 36'000'000'000},
        {"  -8584975396854775808\n", ticks2024 + 9 * 36'000'000'000},
        {"638396640000000000", ticks2024},                            // no kind stated
        {"+638396640000000000", ticks2024},
        {"5250082658427387904", ticks2024},                           // UTC kind, read as it is
        {"0", 0},
        {"3155378975999999999", DateStamp::kMaxTicks},
        {"3155378976000000000", std::nullopt},                        // past 9999-12-31
        {"-6067993060854775808", std::nullopt},                       // local, past the end once shifted
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"12x", std::nullopt},
        {"1 2", std::nullopt},
        {"+-12", std::nullopt},
        {"--12", std::nullopt},
        {"0x10", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    FakeClock tokyo(at("2024-01-01T00:00:00Z"), "Asia/Tokyo");
    for (const Case& c : cases) {
        EXPECT_EQ(DateStamp::decodeLocalTicks(c.text, tokyo), c.ticks) << '"' << c.text << '"';
    }
}

// Local dates in the first hours of year 1 east of UTC have a UTC instant before year 1.
TEST(DateStamp, UtcTicksBeforeYearOneWrapAndComeBack) {
    const int64_t hourTicks = 36'000'000'000;
    // One hour before 0001-01-01 00:00 UTC, in microseconds; the ticks are divided by ten to match
    // the clock.
    const int64_t beforeYearOne = -DateStamp::kUnixEpochTicks / 10 - kHour;
    struct Case {
        const char* zone;
        int64_t localTicks;
    };
    // The sign in Etc zone names is reversed, so GMT-9 lies nine hours east: -1 h plus 9 h is
    // 08:00. In UTC the result stays at -1 h, and a day is added to make it 23:00.
    const std::vector<Case> cases = {
        {"Etc/GMT-9", 8 * hourTicks},                               // 08:00 on 0001-01-01
        {"UTC", DateStamp::kTicksPerDay - hourTicks},               // below zero, pushed a day on
    };
    for (const Case& c : cases) {
        FakeClock clock(beforeYearOne, c.zone);
        std::string text = DateStamp::now(clock);
        // Negative ticks wrap within the 62 bits left beside the kind, so minus one hour is stored
        // as 2^62 minus an hour, with INT64_MIN supplying the local mark.
        EXPECT_EQ(text, std::to_string(INT64_MIN + (int64_t{1} << 62) - hourTicks)) << c.zone;
        EXPECT_EQ(DateStamp::decodeLocalTicks(text, clock), std::optional<int64_t>(c.localTicks)) << c.zone;
    }
}

TEST(DateStamp, ElapsedIsMeasuredInLocalWallClockTime) {
    struct Case {
        const char* name;
        const char* stored;
        const char* zone;
        int64_t later;
        const char* laterZone;
        double seconds;
    };
    // On the DST days 24 real hours pass, but the wall clock goes from 12:00 to 13:00 the next day
    // in March, 25 h or 90000 s, and from 12:00 to 11:00 in November, 23 h or 82800 s.
    const std::vector<Case> cases = {
        {"same moment", "2024-01-01T00:00:00Z", "Asia/Tokyo", 0, "Asia/Tokyo", 0.0},
        {"an hour", "2024-01-01T00:00:00Z", "Asia/Tokyo", kHour, "Asia/Tokyo", 3600.0},
        {"day over DST start", "2024-03-09T17:00:00Z", "America/New_York", kDay, "America/New_York", 90000.0},
        {"day over DST end", "2024-11-02T16:00:00Z", "America/New_York", kDay, "America/New_York", 82800.0},
        {"clock set back", "2024-01-01T00:00:00Z", "UTC", -kHour, "UTC", -3600.0},
        // The stored instant is UTC, so flying to another zone does not make time jump.
        {"flown west", "2024-01-01T00:00:00Z", "Asia/Tokyo", kHour, "America/New_York", 3600.0},
    };
    for (const Case& c : cases) {
        FakeClock clock(at(c.stored), c.zone);
        MemorySettings settings;
        // The key is still empty, so this first read stores the present and reports no time
        // passed; later reads measure from that date.
        EXPECT_EQ(DateStamp::elapsedSeconds(settings, kKey, clock), 0.0) << c.name;
        const std::string stored = settings.getString(kKey, "");
        EXPECT_EQ(stored, DateStamp::now(clock)) << c.name;

        clock.advanceMicros(c.later);
        ASSERT_TRUE(clock.setZone(c.laterZone));
        EXPECT_DOUBLE_EQ(DateStamp::elapsedSeconds(settings, kKey, clock), c.seconds) << c.name;
        EXPECT_EQ(settings.getString(kKey, ""), stored) << c.name;
        // The one write is that first read's; a second would mean that measuring had moved the
        // starting date.
        EXPECT_EQ(settings.writes, 1) << c.name;
    }
}

TEST(DateStamp, UnreadableTextCountsAsNowAndIsKept) {
    FakeClock clock(at("2024-01-01T00:00:00Z"), "Asia/Tokyo");
    for (const char* text : {"abc", "12x", "99999999999999999999", "3155378976000000000", " - "}) {
        MemorySettings settings;
        settings.setString(kKey, text);
        ErrorCapture capture;
        EXPECT_EQ(DateStamp::elapsedSeconds(settings, kKey, clock), 0.0) << text;
        EXPECT_EQ(settings.getString(kKey, ""), text);
        // This write is the test's own setString above, so the bad text was neither replaced nor
        // rewritten.
        EXPECT_EQ(settings.writes, 1) << text;
        ASSERT_EQ(capture.errors.size(), 1u) << text;
        // The message has to name both the key and the text, so that the damaged entry can be
        // found from the log.
        EXPECT_NE(capture.errors[0].find(kKey), std::string::npos);
        EXPECT_NE(capture.errors[0].find(text), std::string::npos);
    }
}

TEST(DateStamp, SelfInitialisingReadWritesOnlyWhenEmpty) {
    FakeClock clock(at("2024-01-01T00:00:00Z"), "UTC");
    MemorySettings settings;
    EXPECT_EQ(DateStamp::readSelfInitialising(settings, kKey, clock), "-8584975396854775808");
    // A day later the stored date must come back unchanged, not the new present.
    clock.advanceMicros(kDay);
    EXPECT_EQ(DateStamp::readSelfInitialising(settings, kKey, clock), "-8584975396854775808");
    EXPECT_EQ(settings.writes, 1);
}

TEST(DateStamp, FormatsLocalTicksForLogs) {
    EXPECT_EQ(DateStamp::formatLocal(0), "0001/01/01 00:00:00");
    // The last tick is a ten-millionth of a second short of the next year; fractions are cut off,
    // as rounding up would leave the range.
    EXPECT_EQ(DateStamp::formatLocal(DateStamp::kMaxTicks), "9999/12/31 23:59:59");
    // Midnight plus 13 hours, 50 minutes of 600,000,000 ticks and 7 seconds of 10,000,000 ticks.
    EXPECT_EQ(DateStamp::formatLocal(638'396'640'000'000'000 + 36'000'000'000 * 13 + 50 * int64_t{600'000'000} + 70'000'000),
              "2024/01/01 13:50:07");
}

TEST(DateStamp, AnUnreadableTextIsLoggedOnceAndCutShort) {
    FakeClock clock(at("2024-01-01T00:00:00Z"), "UTC");
    MemorySettings settings;
    const std::string huge(1 << 20, '7');   // digits, but far too many for a number
    settings.setString("HugeDate", huge);
    ErrorCapture capture;
    // The elapsed time is read again and again, so a log line for each read would flood the log.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(DateStamp::elapsedSeconds(settings, "HugeDate", clock), 0.0);
    ASSERT_EQ(capture.errors.size(), 1u);
    // The text is a megabyte long; the message gives its length and keeps only a short part.
    EXPECT_LT(capture.errors[0].size(), 300u);
    EXPECT_NE(capture.errors[0].find("HugeDate"), std::string::npos);
    EXPECT_NE(capture.errors[0].find("1048576 bytes"), std::string::npos) << capture.errors[0];
    // Another bad text in the same key is news again.
    settings.setString("HugeDate", "oops");
    DateStamp::elapsedSeconds(settings, "HugeDate", clock);
    EXPECT_EQ(capture.errors.size(), 2u);
}

// Device clocks far outside years 1 to 9999 are held at the ends of the format: what is written
// still reads back, and elapsed times are finite, with no overflow on the way (see the
// sanitizer build).
TEST(DateStamp, ClocksBeyondTheFormatAreHeldAtItsEnds) {
    // Both limits are in clock microseconds. The division drops the final 9 ticks of the last
    // date, so lastTick is the last whole microsecond that fits, and one more is already past the
    // end.
    const int64_t yearOne = -DateStamp::kUnixEpochTicks / 10;
    const int64_t lastTick = (DateStamp::kMaxTicks - DateStamp::kUnixEpochTicks) / 10;
    struct Case {
        const char* name;
        int64_t micros;
        int64_t expectedUtcMicros;   // the instant the written date stands for
    };
    // The lower limit is not year 1 but one microsecond less than a day before it. That is -1 day
    // plus 10 ticks, which reads back as tick 10 once the day is added; a full day earlier there
    // would be no room for this.
    const std::vector<Case> cases = {
        {"the last moment of the format", lastTick, lastTick},
        {"just past it", lastTick + 1, lastTick},
        {"9e11 seconds on", int64_t{900'000'000'000} * kSecond, lastTick},
        {"the end of int64", INT64_MAX, lastTick},
        {"a year before year 1", yearOne - 366 * kDay, yearOne - kDay + 1},
        {"9e11 seconds back", -int64_t{900'000'000'000} * kSecond, yearOne - kDay + 1},
        {"the start of int64", INT64_MIN, yearOne - kDay + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock(c.micros, "UTC");
        const std::string text = DateStamp::now(clock);
        const std::optional<int64_t> ticks = DateStamp::decodeLocalTicks(text, clock);
        ASSERT_TRUE(ticks.has_value()) << text;
        // A date within a day before year 1 reads as a day later (the format's own rule).
        const int64_t expectedTicks = DateStamp::kUnixEpochTicks + c.expectedUtcMicros * 10;
        EXPECT_EQ(*ticks, expectedTicks < 0 ? expectedTicks + DateStamp::kTicksPerDay : expectedTicks);

        MemorySettings settings;
        settings.setString(kKey, "-8584975396854775808");   // 2024-01-01T00:00:00Z
        const double elapsed = DateStamp::elapsedSeconds(settings, kKey, clock);
        EXPECT_TRUE(std::isfinite(elapsed));
        // Ten thousand years are about 315.6 billion seconds, so the bound leaves a small margin.
        EXPECT_LE(std::abs(elapsed), 320'000'000'000.0);   // no more than the format's ten thousand years
        // The stored date is in 2024 and each clock lies at or beyond an end of the format, so the
        // sign of the clock's value also tells the sign of the elapsed time.
        EXPECT_EQ(elapsed > 0, c.micros > 0);
    }
}
