#pragma once
#include <cstdint>
#include <random>
#include <string>

#include "engine/RandomSource.h"

// Every random draw of the game, from one seeded generator so that runs can be repeated.
class Random : public RandomSource {
public:
    explicit Random(uint64_t seed = 1) : engine(seed) {}
    void seed(uint64_t s) { engine.seed(s); }
    // Uniform float with both ends possible.
    float range(float minInclusive, float maxInclusive) override {
        double u = double(engine()) / double(std::mt19937_64::max());
        return float(double(minInclusive) + (double(maxInclusive) - double(minInclusive)) * u);
    }
    // Uniform whole number; the upper bound is excluded.
    int range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        uint64_t span = uint64_t(int64_t(maxExclusive) - minInclusive);
        return int(int64_t(minInclusive) + int64_t(engine() % span));
    }

    // A random 128-bit identifier as 32 lower-case hexadecimal digits.
    std::string identifierHex() {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string out;
        for (int half = 0; half < 2; ++half) {
            uint64_t bits = engine();
            for (int i = 0; i < 16; ++i, bits >>= 4) out.push_back(kDigits[bits & 0xf]);
        }
        return out;
    }

private:
    std::mt19937_64 engine;
};
