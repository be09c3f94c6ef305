#include "platform/web/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr double kStep = 1.0 / 60.0;

// Frames run over a second of animation frames at a display's rate, with a jitter of up to a
// tenth of the interval alternating in sign.
int framesInOneSecond(double displayHz, double jitter) {
    FramePacer pacer(kStep);
    int frames = pacer.due(0);
    const double interval = 1.0 / displayHz;
    for (int i = 1; i < int(displayHz); ++i) frames += pacer.due(interval + (i % 2 ? jitter : -jitter) * interval);
    return frames;
}
}  // namespace

TEST(FramePacerTest, RunsSixtyFramesASecondOnEveryDisplayRate) {
    struct Case {
        double hz, jitter;
    };
    for (Case c : std::vector<Case>{{60, 0}, {60, 0.1}, {120, 0}, {120, 0.1}, {144, 0.05}, {90, 0}, {30, 0}}) {
        const int frames = framesInOneSecond(c.hz, c.jitter);
        EXPECT_GE(frames, 59) << c.hz << " Hz, jitter " << c.jitter;
        EXPECT_LE(frames, 61) << c.hz << " Hz, jitter " << c.jitter;
    }
}

TEST(FramePacerTest, OnASixtyHertzDisplayEachAnimationFrameRunsOneFrame) {
    FramePacer pacer(kStep);
    EXPECT_EQ(pacer.due(0), 1);   // the first frame at once
    for (int i = 0; i < 120; ++i) EXPECT_EQ(pacer.due(kStep * (i % 2 ? 1.08 : 0.92)), 1) << i;
}

TEST(FramePacerTest, AStallIsNotCaughtUpInABurst) {
    FramePacer pacer(kStep);
    pacer.due(0);
    EXPECT_EQ(pacer.due(30.0), FramePacer::kMaxFrames);   // back from the background
    EXPECT_EQ(pacer.due(kStep), 1);                       // and paced again at once
    EXPECT_EQ(pacer.due(0), 0);                           // a repeated timestamp runs nothing
}
