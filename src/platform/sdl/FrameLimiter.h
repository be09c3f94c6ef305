#pragma once
#include <chrono>

// Paces a loop to a fixed frame rate by sleeping to a deadline, since the renderer runs without
// vsync. Standard library only, so the bare benchmark program can share it.
class FrameLimiter {
public:
    explicit FrameLimiter(int fps);

    // Sleeps until the next frame is due; returns the seconds since the previous call, at most 0.25.
    double waitForNextFrame();
    // The next frame is due at once and counts one period, as the first does; pacing starts again
    // from it.
    void restart() { first = true; }
    // Time spent outside the frames (work left until after the first picture) is no game time: the
    // next frame comes that much later and counts what it would have counted without it.
    void leaveOut(std::chrono::steady_clock::duration spent) {
        deadline += spent;
        previous += spent;
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::duration period;
    Clock::time_point deadline;
    Clock::time_point previous;
    bool first = true;
};
