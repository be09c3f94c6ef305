#include "platform/desktop/SystemClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {
// Changes TZ for one test and puts it back, so other tests see the zone they started with.
class ScopedTz {
public:
    explicit ScopedTz(const char* zone) {
        if (const char* old = std::getenv("TZ")) saved = old;
        setenv("TZ", zone, 1);
    }
    ~ScopedTz() {
        if (saved) {
            setenv("TZ", saved->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        SystemClock().refreshZone();
    }

private:
    std::optional<std::string> saved;
};

constexpr int64_t kSecond = 1'000'000;
}  // namespace

TEST(SystemClock, OffsetsComeFromTzAfterRefresh) {
    SystemClock clock;
    {
        ScopedTz tz("Asia/Tokyo");
        clock.refreshZone();
        EXPECT_EQ(clock.utcOffsetSecondsAt(1'704'067'200 * kSecond), 9 * 3600);
    }
    {
        ScopedTz tz("America/New_York");
        clock.refreshZone();
        // 2024-03-10T06:59:59Z and 07:00:00Z, either side of the start of DST.
        EXPECT_EQ(clock.utcOffsetSecondsAt(1'710'053'999 * kSecond), -5 * 3600);
        EXPECT_EQ(clock.utcOffsetSecondsAt(1'710'054'000 * kSecond), -4 * 3600);
        // Half a second before the change is still standard time.
        EXPECT_EQ(clock.utcOffsetSecondsAt(1'710'054'000 * kSecond - 500'000), -5 * 3600);
    }
}
