#pragma once

namespace sfxgen {

enum class Curve { Linear, Exponential };

// Attack-decay-sustain-release. The note is held for `gate` seconds; the release starts
// from wherever the level stands at that moment, so a short tap on a slow attack never
// jumps up before it fades.
struct Envelope {
    double attack = 0.005;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.02;
    Curve curve = Curve::Linear;

    double level(double seconds, double gate) const;

  private:
    double heldLevel(double seconds) const;
    double fall(double progress) const;
};

}  // namespace sfxgen
