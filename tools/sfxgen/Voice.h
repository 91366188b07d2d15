#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sfxgen/Envelope.h"
#include "sfxgen/Sweep.h"

namespace sfxgen {

enum class Wave { Sine, Square, Triangle, Saw, WhiteNoise, PinkNoise, BrownNoise };

bool isNoise(Wave wave);

inline double secondsPerBeat(double tempo) {
    return 60.0 / tempo;
}

enum class FilterKind { LowPass, HighPass, BandPass };

struct FilterSpec {
    FilterKind kind = FilterKind::LowPass;
    Sweep cutoff;
    double q = 1.0;  // band-pass only
};

// One sine-like component of a pitched voice: a multiple of the note's pitch. Bells and
// music boxes need their upper partials to die away faster than the note itself.
struct Partial {
    double ratio = 1.0;
    double gain = 1.0;
    double decay = 0.0;  // seconds to fall to 1/e; 0 = lasts as long as the note
};

struct Lfo {
    double rate = 0.0;   // Hz
    double depth = 0.0;  // tremolo: 0..1 of the level; vibrato: semitones
};

struct NoteEvent {
    double startBeat = 0.0;
    double beats = 1.0;
    std::vector<double> frequencies;  // empty for a rest, several for a chord
};

struct Variation {
    double pitch = 0.0;  // semitones either way
    double gain = 0.0;   // up to this fraction quieter
    double time = 0.0;   // seconds either way
};

struct Voice {
    std::string name;
    int line = 0;
    Wave wave = Wave::Sine;
    double duty = 0.5;
    std::optional<Sweep> pitch;
    std::vector<NoteEvent> notes;
    double legato = 0.9;
    std::optional<double> length;
    double start = 0.0;
    double gain = 1.0;
    Envelope envelope;
    std::vector<FilterSpec> filters;
    Lfo tremolo;
    Lfo vibrato;
    std::vector<Partial> partials;
    int repeatCount = 1;
    std::optional<double> repeatEvery;
    Variation vary;

    // How long one hit is held (before its release) when the voice plays no notes.
    double hitLength() const;
    // The time one pass of the voice takes: its hit, or its whole note list.
    double patternLength(double tempo) const;
    double repeatInterval(double tempo) const;
    // When the last sound of the voice has died away, release tails included.
    double end(double tempo) const;
    // When the voice stops holding anything: where a loop made of it would close.
    double heldEnd(double tempo) const;
    // Seconds of oscillator the voice costs to render, counting every hit and partial.
    double synthesisSeconds(double tempo) const;
};

}  // namespace sfxgen
