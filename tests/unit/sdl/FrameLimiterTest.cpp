#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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

// Time left out (work done between frames that is no game time) neither counts in the next
// frame's step nor shortens the wait for it.
TEST(FrameLimiterTest, TimeLeftOutIsNotCounted) {
    using namespace std::chrono_literals;
    FrameLimiter limiter(60);
    limiter.waitForNextFrame();
    const auto spent = 100ms;
    std::this_thread::sleep_for(spent);
    limiter.leaveOut(spent);
    const auto before = std::chrono::steady_clock::now();
    const double step = limiter.waitForNextFrame();
    EXPECT_LT(step, 0.1) << "the time left out was counted";
    EXPECT_GE(step, 1.0 / 60 - 1e-6);
    EXPECT_GE(std::chrono::steady_clock::now() - before, 10ms) << "the next frame did not wait";
}
