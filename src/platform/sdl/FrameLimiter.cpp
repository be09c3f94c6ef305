#include "platform/sdl/FrameLimiter.h"

#include <algorithm>
#include <cassert>
#include <thread>

FrameLimiter::FrameLimiter(int fps)
    : period(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps))),
      deadline(Clock::now()),
      previous(deadline) {
    assert(fps > 0);
}

double FrameLimiter::waitForNextFrame() {
    if (first) {
        // The first frame is shown at once; pacing starts from it.
        first = false;
        deadline = previous = Clock::now();
        return std::chrono::duration<double>(period).count();
    }
    deadline += period;
    Clock::time_point now = Clock::now();
    // After a long stall, catching up would run a burst of unpaced frames; start afresh instead.
    if (now - deadline > period)
        deadline = now;
    else
        std::this_thread::sleep_until(deadline);
    now = Clock::now();
    double seconds = std::chrono::duration<double>(now - previous).count();
    previous = now;
    return std::min(seconds, 0.25);
}
