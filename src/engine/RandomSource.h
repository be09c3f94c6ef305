#pragma once

// Where the engine's random draws come from: whoever creates the Engine hands in the game's
// seeded generator, so that runs can be repeated.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform with both ends possible.
    virtual float range(float minInclusive, float maxInclusive) = 0;
};
