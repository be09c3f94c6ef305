#include "platform/web/FramePacer.h"

#include <algorithm>

int FramePacer::due(double elapsedSeconds) {
    if (first) {
        first = false;
        return 1;
    }
    owed += std::clamp(elapsedSeconds, 0.0, 0.25);
    int n = 0;
    // A frame is due once most of its time has passed: the browser's frame times jitter around
    // the display's, and a strict test would run none in one animation frame and two in the next.
    while (owed >= step * 0.5 && n < kMaxFrames) {
        owed -= step;
        ++n;
    }
    if (n == kMaxFrames) owed = std::min(owed, 0.0);
    return n;
}
