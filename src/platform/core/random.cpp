/*
 * Draws integers and floats from one shared Mersenne Twister with a fixed starting seed.
 */
#include "platform/core/random.h"

#include <cmath>

namespace herd {

std::mt19937& Random::Engine() {
    static std::mt19937 engine(12345u);
    return engine;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range returns without drawing, so the engine's sequence does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    // This distribution includes both ends: Range(0, 3) draws 0, 1 or 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Engine());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // uniform_real_distribution is half-open; nudge the top so it can be reached.
    std::uniform_real_distribution<float> d(minInclusive, std::nextafter(maxInclusive, maxInclusive + 1.0f));
    float v = d(Engine());
    return v > maxInclusive ? maxInclusive : v;
}

}  // namespace herd
