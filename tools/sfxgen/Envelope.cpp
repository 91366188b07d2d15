#include "sfxgen/Envelope.h"

#include <algorithm>
#include <cmath>

namespace sfxgen {

namespace {

// How fast the exponential curve falls: by the end of a segment a plain exponential would
// be down to e^-6 (about -52 dB); the curve is rescaled so it lands exactly on its target.
constexpr double kExpSteepness = 6.0;

}  // namespace

double Envelope::fall(double progress) const {
    progress = std::clamp(progress, 0.0, 1.0);
    if (curve == Curve::Linear) {
        return progress;
    }
    return (1.0 - std::exp(-kExpSteepness * progress)) / (1.0 - std::exp(-kExpSteepness));
}

double Envelope::heldLevel(double seconds) const {
    if (seconds < attack) {
        return seconds / attack;
    }
    const double intoDecay = seconds - attack;
    if (intoDecay < decay) {
        return 1.0 - (1.0 - sustain) * fall(intoDecay / decay);
    }
    return sustain;
}

double Envelope::level(double seconds, double gate) const {
    if (seconds < 0.0) {
        return 0.0;
    }
    if (seconds < gate) {
        return heldLevel(seconds);
    }
    const double intoRelease = seconds - gate;
    if (release <= 0.0 || intoRelease >= release) {
        return 0.0;
    }
    return heldLevel(gate) * (1.0 - fall(intoRelease / release));
}

}  // namespace sfxgen
