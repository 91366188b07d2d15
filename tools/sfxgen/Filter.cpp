#include "sfxgen/Filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sfxgen {

namespace {

// Keeps the cutoff inside what the sample rate can carry, where both filters stay stable.
double usableCutoff(double cutoff) {
    return std::clamp(cutoff, 1.0, 0.45 * kSampleRate);
}

}  // namespace

double Filter::process(double input, double cutoff) {
    cutoff = usableCutoff(cutoff);
    if (settings_.kind != FilterKind::BandPass) {
        const double coefficient = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / kSampleRate);
        onePole_ += coefficient * (input - onePole_);
        return settings_.kind == FilterKind::LowPass ? onePole_ : input - onePole_;
    }
    const double g = std::tan(std::numbers::pi * cutoff / kSampleRate);
    const double k = 1.0 / settings_.q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = input - lowState_;
    const double v1 = a1 * bandState_ + a2 * v3;
    const double v2 = lowState_ + a2 * bandState_ + a3 * v3;
    bandState_ = 2.0 * v1 - bandState_;
    lowState_ = 2.0 * v2 - lowState_;
    // Scaled by k the band output peaks at unity, so a sharper Q does not also mean louder.
    return k * v1;
}

}  // namespace sfxgen
