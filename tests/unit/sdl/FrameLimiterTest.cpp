#include <gtest/gtest.h>

#include "platform/sdl/FrameLimiter.h"

// The first frame and the one after a restart count exactly one period; a paced frame counts
// the time that really passed, which is never less than the period.
TEST(FrameLimiterTest, FirstFrameAndRestartCountOnePeriod) {
    FrameLimiter limiter(60);
    EXPECT_NEAR(limiter.waitForNextFrame(), 1.0 / 60, 1e-8);
    EXPECT_GE(limiter.waitForNextFrame(), 1.0 / 60 - 1e-6);
    limiter.restart();
    EXPECT_NEAR(limiter.waitForNextFrame(), 1.0 / 60, 1e-8);
    EXPECT_GE(limiter.waitForNextFrame(), 1.0 / 60 - 1e-6);
}
