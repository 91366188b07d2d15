#pragma once

#include "sfxgen/Recipe.h"

namespace sfxgen {

// The filters a recipe can chain: one-pole low- and high-pass (gentle, 6 dB/octave, good
// for taking the edge off noise) and a resonant band-pass (a state-variable filter in its
// trapezoidal form, which stays stable while its centre sweeps, as a glug needs).
class Filter {
  public:
    explicit Filter(const FilterSpec& settings) : settings_(settings) {}

    double process(double input, double cutoff);

  private:
    FilterSpec settings_;
    double onePole_ = 0.0;
    double bandState_ = 0.0;
    double lowState_ = 0.0;
};

}  // namespace sfxgen
