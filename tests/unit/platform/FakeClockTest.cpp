/*
 * Checks a clock whose time and zone are set by hand, through fixed tables and short step-by-step
 * scenarios. Instants are signed microseconds since 1970 in UTC, and most tests write them as ISO
 * texts that at() parses, so a parser fault shows up in the zone and time tests too. The zone
 * tests ask for offsets on either side of daylight-saving changes and after a zone switch. The
 * last test moves the clock and reads it back through the formatter.
 */
#include "platform/headless/FakeClock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {
constexpr int64_t kSecond = 1'000'000;

// A text that does not parse fails the running test but does not stop it: the caller goes on with
// 0, the epoch, so later mismatches in that test may follow from this one.
int64_t at(const std::string& iso) {
    std::optional<int64_t> micros = FakeClock::parseIso8601(iso);
    EXPECT_TRUE(micros.has_value()) << iso;
    return micros.value_or(0);
}
}  // namespace

TEST(FakeClockIso, ParsesInstantsInAnyOffset) {
    struct Case {
        const char* text;
        int64_t micros;
    };
    // Offsets are subtracted to reach UTC: 01:30 at -05:00 is 06:30Z. Fractions may have one to
    // nine digits here and are cut, not rounded, to microseconds, so .123456789 gives 123'456. One
    // millisecond before the epoch is -1000.
    const std::vector<Case> cases = {
        {"1970-01-01T00:00:00Z", 0},
        {"2024-01-01T00:00:00Z", 1'704'067'200 * kSecond},
        {"2024-01-01T09:00:00+09:00", 1'704'067'200 * kSecond},
        {"2024-03-10T01:30:00-05:00", 1'710'052'200 * kSecond},
        {"2024-02-29T12:00:00.5Z", 1'709'208'000 * kSecond + 500'000},
        {"2024-02-29T12:00:00.123456789Z", 1'709'208'000 * kSecond + 123'456},
        {"1969-12-31T23:59:59.999Z", -1000},
        {"2024-01-01T05:30:00+05:30", 1'704'067'200 * kSecond},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FakeClock::parseIso8601(c.text), std::optional<int64_t>(c.micros)) << c.text;
    }
}

TEST(FakeClockIso, RejectsMalformedTexts) {
    // Among these are dates that have the right shape but are not in the calendar, such as 29
    // February 2023, and a valid instant with a space before it or text after it: the whole text
    // must match.
    for (const char* text : {"", "2024-01-01", "2024-01-01T00:00:00", "2024-01-01 00:00:00Z",
                             "2024-1-01T00:00:00Z", "2024-01-01T00:00:00.Z", "2024-01-01T00:00:00+0900",
                             "2024-01-01T00:00:00+24:00", "2024-02-30T00:00:00Z", "2023-02-29T00:00:00Z",
                             "2024-13-01T00:00:00Z", "2024-01-01T24:00:00Z", "2024-01-01T00:60:00Z",
                             "2024-01-01T00:00:60Z", "2024-01-01T00:00:00Zjunk", " 2024-01-01T00:00:00Z"}) {
        EXPECT_EQ(FakeClock::parseIso8601(text), std::nullopt) << '"' << text << '"';
    }
}

TEST(FakeClockIso, FormatsUtcWithMillisecondsRoundingDown) {
    struct Case {
        int64_t micros;
        const char* text;
    };
    // Rounding goes towards the past, not towards zero: -1 microsecond becomes the last
    // millisecond of 1969, where plain integer division would give 1970. The last row is the first
    // day of year 1 plus nine days plus 3723.004 seconds, which is 10 January, 01:02:03.004.
    const std::vector<Case> cases = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1'704'067'200 * kSecond, "2024-01-01T00:00:00.000Z"},
        {1'709'208'000 * kSecond + 123'999, "2024-02-29T12:00:00.123Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
        // The ends of the date range, each field at its widest and with leading zeros.
        {FakeClock::kEarliestMicros, "0001-01-01T00:00:00.000Z"},
        {FakeClock::kLatestMicros, "9999-12-31T23:59:59.999Z"},
        {-62'135'596'800 * kSecond + 9 * 86'400 * kSecond + 3'723'004'000, "0001-01-10T01:02:03.004Z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FakeClock::formatIsoUtcMillis(c.micros), c.text) << c.micros;
        // The round trip compares texts because microseconds below a millisecond are lost: 123'999
        // comes back as 123'000, yet formats the same.
        EXPECT_EQ(FakeClock::formatIsoUtcMillis(at(c.text)), c.text);
    }
}

TEST(FakeClockZone, OffsetsFollowTheZoneRules) {
    struct Case {
        const char* zone;
        const char* instant;
        int32_t offset;
    };
    // New York changes at 02:00 local time, which is 07:00Z in March (from -5 hours) and 06:00Z in
    // November (from -4 hours). Each change is tested at its first second and the second before.
    const std::vector<Case> cases = {
        {"UTC", "2024-07-01T00:00:00Z", 0},
        {"Asia/Tokyo", "2024-01-01T00:00:00Z", 9 * 3600},
        {"Asia/Tokyo", "2024-07-01T00:00:00Z", 9 * 3600},
        {"Asia/Kolkata", "2024-01-01T00:00:00Z", 5 * 3600 + 1800},
        {"America/New_York", "2024-03-10T06:59:59Z", -5 * 3600},
        {"America/New_York", "2024-03-10T07:00:00Z", -4 * 3600},
        {"America/New_York", "2024-11-03T05:59:59Z", -4 * 3600},
        {"America/New_York", "2024-11-03T06:00:00Z", -5 * 3600},
    };
    for (const Case& c : cases) {
        FakeClock clock(at(c.instant), c.zone);
        EXPECT_EQ(clock.utcOffsetSecondsNow(), c.offset) << c.zone << ' ' << c.instant;
    }
}

// The offset of the last period asked about is kept; asking on either side of a change must not reuse it.
TEST(FakeClockZone, CachedPeriodEndsAtEachChange) {
    FakeClock clock(at("2024-03-10T07:00:00Z"), "America/New_York");
    EXPECT_EQ(clock.utcOffsetSecondsNow(), -4 * 3600);
    EXPECT_EQ(clock.utcOffsetSecondsAt(at("2024-03-10T06:59:59Z")), -5 * 3600);
    EXPECT_EQ(clock.utcOffsetSecondsAt(at("2024-03-10T07:00:00Z")), -4 * 3600);
    EXPECT_EQ(clock.utcOffsetSecondsAt(at("2024-11-03T06:00:00Z")), -5 * 3600);
    // Before standard time New York kept local mean time, 4:56:02 behind UTC, so offsets need not
    // be whole minutes.
    EXPECT_EQ(clock.utcOffsetSecondsAt(at("0001-01-01T00:00:00Z")), -(4 * 3600 + 56 * 60 + 2));
    EXPECT_EQ(clock.utcOffsetSecondsAt(at("9999-01-01T00:00:00Z")), -5 * 3600);

    ASSERT_TRUE(clock.setZone("Asia/Tokyo"));
    EXPECT_EQ(clock.zone(), "Asia/Tokyo");
    // The same instant gave -4 hours under New York, so a new zone must bring its own offsets.
    EXPECT_EQ(clock.utcOffsetSecondsAt(at("2024-03-10T07:00:00Z")), 9 * 3600);
}

TEST(FakeClockZone, UnknownZoneIsRejected) {
    FakeClock clock(at("2024-01-01T00:00:00Z"), "Asia/Tokyo");
    // A refused name, the empty one included, returns false and leaves the zone and its offsets as
    // they were.
    EXPECT_FALSE(clock.setZone("Mars/Olympus_Mons"));
    EXPECT_FALSE(clock.setZone(""));
    EXPECT_EQ(clock.zone(), "Asia/Tokyo");
    EXPECT_EQ(clock.utcOffsetSecondsNow(), 9 * 3600);

    // The constructor has no earlier zone to keep, so an unknown name gives UTC.
    FakeClock fallback(at("2024-01-01T00:00:00Z"), "Nowhere/Town");
    EXPECT_EQ(fallback.zone(), "UTC");
    EXPECT_EQ(fallback.utcOffsetSecondsNow(), 0);
}

TEST(FakeClockTime, MovesOnlyWhenTold) {
    FakeClock clock(at("2024-01-01T00:00:00Z"), "UTC");
    clock.advanceMicros(90 * kSecond);
    EXPECT_EQ(FakeClock::formatIsoUtcMillis(clock.nowUtcMicros()), "2024-01-01T00:01:30.000Z");
    // A negative step goes back, here across midnight and the year's end: 00:01:30 less one hour
    // is 23:01:30 the day before.
    clock.advanceMicros(-3600 * kSecond);
    EXPECT_EQ(FakeClock::formatIsoUtcMillis(clock.nowUtcMicros()), "2023-12-31T23:01:30.000Z");
    clock.setNowUtcMicros(at("2030-06-15T12:00:00Z"));
    EXPECT_EQ(FakeClock::formatIsoUtcMillis(clock.nowUtcMicros()), "2030-06-15T12:00:00.000Z");
}
