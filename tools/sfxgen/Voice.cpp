/*
 * Works out how long a voice sounds and what it costs to render, in seconds. The lengths build on
 * each other: one hit, then one pass over the notes, then the gap between repeats, and from these
 * the two end times. Nothing is stored, so the methods can be called in any order.
 */
#include "sfxgen/Voice.h"

#include <algorithm>

namespace sfxgen {

bool isNoise(Wave wave) {
    return wave == Wave::WhiteNoise || wave == Wave::PinkNoise || wave == Wave::BrownNoise;
}

double Voice::hitLength() const {
    return length.value_or(envelope.attack + envelope.decay);
}

double Voice::patternLength(double tempo) const {
    if (notes.empty()) {
        return hitLength();
    }
    // The last list entry alone sets the length, so notes must be in time order. A closing rest
    // counts: at tempo 120, startBeat 3 and beats 1 give 4 * 0.5 = 2 s.
    const NoteEvent& last = notes.back();
    return (last.startBeat + last.beats) * secondsPerBeat(tempo);
}

double Voice::repeatInterval(double tempo) const {
    return repeatEvery.value_or(patternLength(tempo));
}

double Voice::heldEnd(double tempo) const {
    return start + (repeatCount - 1) * repeatInterval(tempo) + patternLength(tempo) + vary.time;
}

double Voice::end(double tempo) const {
    double lastSound = hitLength();
    if (!notes.empty()) {
        // With notes the hit length no longer applies, and a voice made only of rests adds nothing
        // here.
        lastSound = 0.0;
        for (const NoteEvent& note : notes) {
            if (!note.frequencies.empty()) {
                lastSound = std::max(
                    lastSound, (note.startBeat + note.beats * legato) * secondsPerBeat(tempo));
            }
        }
    }
    return start + (repeatCount - 1) * repeatInterval(tempo) + lastSound + envelope.release +
           vary.time;
}

double Voice::synthesisSeconds(double tempo) const {
    double perPass = hitLength() + envelope.release;
    if (!notes.empty()) {
        perPass = 0.0;
        for (const NoteEvent& note : notes) {
            perPass += static_cast<double>(note.frequencies.size()) *
                       (note.beats * legato * secondsPerBeat(tempo) + envelope.release);
        }
    }
    // A voice without partials still costs one oscillator.
    const double components = std::max<double>(1.0, static_cast<double>(partials.size()));
    return perPass * repeatCount * components;
}

}  // namespace sfxgen
