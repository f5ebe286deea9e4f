#pragma once
// The engine's one source of randomness, so a test can seed the whole game.
#include <cstdint>
#include <random>

namespace herd {

class Random {
public:
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static float Value() { return Range(0.0f, 1.0f); }
    static void Seed(uint32_t seed) { Engine().seed(seed); }
    static std::mt19937& Engine();
};

}  // namespace herd
