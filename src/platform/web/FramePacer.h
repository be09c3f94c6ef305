#pragma once

// Turns the browser's animation frames, which come at the display's rate, into the game's frames
// of a fixed length: as many as real time has made due, at most kMaxFrames at once (a longer
// stall, such as a page in the background, is dropped rather than caught up in a burst).
class FramePacer {
public:
    static constexpr int kMaxFrames = 4;
    explicit FramePacer(double frameSeconds) : step(frameSeconds) {}
    // The frames to run now, `elapsed` real seconds after the previous call; the first call runs one.
    int due(double elapsedSeconds);

private:
    double step;
    double owed = 0;
    bool first = true;
};
