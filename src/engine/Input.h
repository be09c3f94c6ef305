#pragma once
#include "engine/Math.h"

// The primary pointer as the game reads it during a frame (screen pixels, origin top left).
struct Input {
    Vec2 position;
    bool held = false;
    bool releasedThisFrame = false;
    void beginFrame() {
        releasedThisFrame = false;
    }
};
