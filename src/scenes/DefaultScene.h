#pragma once

class Engine;

// The main scene "default": the cage, the pet, the status texts, the buttons and the managers.
class DefaultScene {
public:
    static constexpr const char* kName = "default";
    static void build(Engine& engine);
};
