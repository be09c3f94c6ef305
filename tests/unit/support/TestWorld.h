#pragma once
#include "engine/Engine.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "unit/support/MemorySettings.h"
#include "unit/support/TestBackend.h"

// An engine over the test backend, stepped with a fixed frame time.
struct TestWorld {
    TestBackend backend;
    MemorySettings settings;
    Random random{7};
    Platform platform;
    Engine engine{backend, platform};

    TestWorld() {
        platform.settings = &settings;
        platform.random = &random;
        engine.random = &random;
    }
    void frames(int count, double dt) {
        for (int i = 0; i < count; ++i) engine.frame(dt);
    }
};
