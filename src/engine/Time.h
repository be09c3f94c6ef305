#pragma once
#include <cstdint>

// Frame time and game time, passed in by the run loop.
class Time {
public:
    static float deltaTime();
    static double time();
    static uint64_t frameCount();
};
