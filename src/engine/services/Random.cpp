#include "engine/services/Random.h"

#include <cmath>
#include <utility>

namespace cake {

float Random::range(float min, float max) {
    if (max < min) std::swap(min, max);
    // Drawn on a closed grid so that both ends can come up, as the scene authors expect.
    std::uniform_int_distribution<std::uint32_t> dist(0, 1u << 24);
    float f = static_cast<float>(dist(engine_)) / static_cast<float>(1u << 24);
    return min + (max - min) * f;
}

int Random::rangeInt(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    std::uniform_int_distribution<int> dist(min, maxExclusive - 1);
    return dist(engine_);
}

}  // namespace cake
