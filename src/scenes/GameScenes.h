#pragma once
#include <nlohmann/json.hpp>

class Engine;
struct Platform;

// The game's scenes ("boot", "push", "default") and what a snapshot of the running game shows.
class GameScenes {
public:
    static constexpr const char* kBoot = "boot";   // the scene a launch opens in
    // Registers every scene and sets the shared per-launch state (texts by language, sorting layers).
    static void registerAll(Engine& engine);
    // What a player could see and what the store holds (the driver's `print`).
    static nlohmann::ordered_json snapshot(Engine& engine);
};
