#pragma once

#include <cstdint>

#include "sfxgen/Random.h"
#include "sfxgen/Recipe.h"

namespace sfxgen {

// One sound source: a pitched wave or a noise. Square and saw are band-limited with
// polyBLEP corrections so high notes stay smooth instead of fizzing with aliases.
class Oscillator {
  public:
    Oscillator(Wave wave, double duty, std::uint64_t seed);

    // Advances by one sample at the given pitch; noises ignore the pitch.
    double next(double frequency);

  private:
    double pitched(double step);
    double noise();

    Wave wave_;
    double duty_;
    double phase_ = 0.0;
    Random random_;
    double pinkState_[3] = {0.0, 0.0, 0.0};
    double brownState_ = 0.0;
};

}  // namespace sfxgen
