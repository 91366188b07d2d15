#pragma once

#include <cstdint>
#include <random>

namespace cake {

// The game's one source of chance. Seed it to make a run repeatable.
class Random {
  public:
    explicit Random(std::uint64_t seed = std::random_device{}()) : engine_(seed) {}
    void seed(std::uint64_t s) { engine_.seed(s); }
    // Uniform in [min, max], both ends possible.
    float range(float min, float max);
    // Uniform integer in [min, max).
    int rangeInt(int min, int maxExclusive);

  private:
    std::mt19937_64 engine_;
};

}  // namespace cake
