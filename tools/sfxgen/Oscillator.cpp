#include "sfxgen/Oscillator.h"

#include <cmath>
#include <numbers>

namespace sfxgen {

namespace {

// Above this a pitched wave cannot be represented at our sample rate; it is dropped
// rather than folded back as an unrelated, harsh tone.
constexpr double kHighestStep = 0.45;

// Smooths the jump of a wave that steps from -1 to +1 at phase 0, for a phase step `step`.
double polyBlep(double phase, double step) {
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double wrap(double phase) {
    return phase - std::floor(phase);
}

}  // namespace

Oscillator::Oscillator(Wave wave, double duty, std::uint64_t seed)
    : wave_(wave), duty_(duty), random_(seed) {}

double Oscillator::next(double frequency) {
    if (isNoise(wave_)) {
        return noise();
    }
    const double step = frequency / kSampleRate;
    if (step <= 0.0 || step >= kHighestStep) {
        return 0.0;
    }
    const double value = pitched(step);
    phase_ = wrap(phase_ + step);
    return value;
}

double Oscillator::pitched(double step) {
    switch (wave_) {
        case Wave::Sine:
            return std::sin(2.0 * std::numbers::pi * phase_);
        case Wave::Triangle:
            // Starts at 0 and rises, like the sine, so a voice never begins on a step.
            return 1.0 - 4.0 * std::abs(wrap(phase_ + 0.25) - 0.5);
        case Wave::Saw:
            return 2.0 * wrap(phase_ + 0.5) - 1.0 - polyBlep(wrap(phase_ + 0.5), step);
        case Wave::Square: {
            const double high = phase_ < duty_ ? 1.0 : -1.0;
            const double edges =
                polyBlep(phase_, step) - polyBlep(wrap(phase_ - duty_ + 1.0), step);
            // A pulse narrower than half has a DC offset; take it out so layers mix cleanly.
            return high + edges - (2.0 * duty_ - 1.0);
        }
        default:
            return 0.0;
    }
}

double Oscillator::noise() {
    const double white = random_.signedUnit();
    switch (wave_) {
        case Wave::PinkNoise: {
            // Three leaky integrators at spread corners give a -3 dB/octave slope, close
            // enough to pink for a soft, powdery hiss.
            pinkState_[0] = 0.99765 * pinkState_[0] + white * 0.0990460;
            pinkState_[1] = 0.96300 * pinkState_[1] + white * 0.2965164;
            pinkState_[2] = 0.57000 * pinkState_[2] + white * 1.0526913;
            return (pinkState_[0] + pinkState_[1] + pinkState_[2] + white * 0.1848) * 0.25;
        }
        case Wave::BrownNoise:
            // Leaky rather than pure integration, so the rumble never drifts off-centre.
            brownState_ = (brownState_ + 0.02 * white) / 1.02;
            return brownState_ * 3.5;
        default:
            return white;
    }
}

}  // namespace sfxgen
