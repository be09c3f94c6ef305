#pragma once

class Engine;

// The scene of the first launch: the introduction of the reminders, shown on the way to the cage.
class PushScene {
public:
    static constexpr const char* kName = "push";
    static void build(Engine& engine);
};
