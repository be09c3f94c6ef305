#pragma once

class Engine;

// The boot scene: nothing to see, only the start-up work and the way on.
class BootScene {
public:
    static constexpr const char* kName = "boot";
    static void build(Engine& engine);
};
