/*
 * Renders a recipe by adding every hit of every voice into one shared buffer of doubles, then
 * converting it to float. Voices expand into hits, one per repeat or one per note frequency, and
 * each hit runs sample by sample through oscillators, filters, envelope and tremolo. Randomness
 * comes from a chain of seeds, recipe to voice to hit, so the order of draws is part of the
 * result. The buffer must be sized before any voice is added, because loop fitting and wrapping
 * depend on its length.
 */
#include "sfxgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "sfxgen/Filter.h"
#include "sfxgen/Oscillator.h"
#include "sfxgen/Random.h"

namespace sfxgen {

namespace {

struct Hit {
    double at = 0.0;
    double gate = 0.0;
    // Must be set for a pitched wave, since addHit dereferences it unchecked; noise never reads
    // it.
    std::optional<Sweep> pitch;
    double gain = 1.0;
    std::uint64_t seed = 0;
    // A varied repeat is transposed as a whole: its filters move with its pitch, which is
    // what makes noise-only voices (glugs, crunches) vary too.
    double transpose = 1.0;
};

struct Mix {
    std::vector<double> samples;
    bool loop = false;
    double loopSeconds = 0.0;
};

std::size_t toSamples(double seconds) {
    return static_cast<std::size_t>(std::llround(std::max(seconds, 0.0) * kSampleRate));
}

// Moves a rate to the nearest whole number of cycles per loop, with a minimum of one. In a 2 s
// loop, 2.3 Hz gives 4.6 cycles, rounded to 5, so 2.5 Hz is returned.
double fitToLoop(double hertz, const Mix& mix) {
    if (!mix.loop || hertz <= 0.0) {
        return hertz;
    }
    return std::max(1.0, std::round(hertz * mix.loopSeconds)) / mix.loopSeconds;
}

void addHit(const Voice& voice, const Hit& hit, Mix& mix) {
    const bool noise = isNoise(voice.wave);
    const std::vector<Partial> partials =
        voice.partials.empty() ? std::vector<Partial>{Partial{}} : voice.partials;
    std::vector<Oscillator> oscillators;
    Random seeds(hit.seed);
    // Noise ignores partials, so one oscillator is enough.
    for (std::size_t i = 0; i < (noise ? 1 : partials.size()); ++i) {
        oscillators.emplace_back(voice.wave, voice.duty, seeds.nextBits());
    }
    std::vector<Filter> filters;
    for (const FilterSpec& f : voice.filters) {
        filters.emplace_back(f);
    }
    const double tremoloRate = fitToLoop(voice.tremolo.rate, mix);
    const double vibratoRate = fitToLoop(voice.vibrato.rate, mix);
    constexpr double kTwoPi = 2.0 * std::numbers::pi;

    const std::size_t first = toSamples(hit.at);
    const auto count =
        static_cast<std::size_t>(std::ceil((hit.gate + voice.envelope.release) * kSampleRate));
    const std::size_t size = mix.samples.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t target = first + i;
        if (mix.loop) {
            // mixVoices allocates at least one sample, so this never divides by zero.
            target %= size;
        } else if (target >= size) {
            // Later samples would land even further out, so the rest of the tail is dropped.
            break;
        }
        // Time counts from the hit's own start, so sweeps and wobbles restart with each hit.
        const double t = static_cast<double>(i) / kSampleRate;
        double value = 0.0;
        if (noise) {
            value = oscillators[0].next(0.0);
        } else {
            double pitch = hit.pitch->at(t, hit.gate);
            if (voice.vibrato.depth > 0.0) {
                // Depth is in semitones: 12 would swing the pitch an octave either way.
                pitch *= std::exp2(voice.vibrato.depth / 12.0 * std::sin(kTwoPi * vibratoRate * t));
            }
            for (std::size_t p = 0; p < partials.size(); ++p) {
                const double fade =
                    partials[p].decay > 0.0 ? std::exp(-t / partials[p].decay) : 1.0;
                value += partials[p].gain * fade * oscillators[p].next(pitch * partials[p].ratio);
            }
        }
        for (std::size_t f = 0; f < filters.size(); ++f) {
            value =
                filters[f].process(value, voice.filters[f].cutoff.at(t, hit.gate) * hit.transpose);
        }
        double level = voice.envelope.level(t, hit.gate) * hit.gain;
        if (voice.tremolo.depth > 0.0) {
            // Tremolo only lowers the level: depth 0.4 starts at full, dips to 0.6 and returns.
            level *= 1.0 - voice.tremolo.depth * 0.5 * (1.0 - std::cos(kTwoPi * tremoloRate * t));
        }
        mix.samples[target] += value * level;
    }
}

void addVoice(const Voice& voice, double tempo, Random& random, Mix& mix) {
    const double beat = secondsPerBeat(tempo);
    for (int pass = 0; pass < voice.repeatCount; ++pass) {
        // No draw happens when time variation is off, so turning it on shifts this voice's later
        // random values.
        const double shift = voice.vary.time > 0.0 ? voice.vary.time * random.signedUnit() : 0.0;
        const double at = std::max(0.0, voice.start + pass * voice.repeatInterval(tempo) + shift);
        const double transpose =
            voice.vary.pitch > 0.0 ? std::exp2(voice.vary.pitch * random.signedUnit() / 12.0) : 1.0;
        const double gain = voice.gain * (1.0 - voice.vary.gain * random.unit());
        if (voice.notes.empty()) {
            Hit hit{at, voice.hitLength(), voice.pitch, gain, random.nextBits(), transpose};
            if (hit.pitch) {
                hit.pitch->from *= transpose;
                hit.pitch->to *= transpose;
                // Fitted after transposing, which would otherwise spoil the whole cycle count. A
                // glide has no single frequency to fit.
                if (hit.pitch->isSteady()) {
                    hit.pitch->from = hit.pitch->to = fitToLoop(hit.pitch->from, mix);
                }
            }
            addHit(voice, hit, mix);
            continue;
        }
        // Every frequency of a chord becomes its own hit, sharing the pass's transpose and gain.
        // With a 0.5 s beat, a 2-beat note at beat 3 with legato 0.9 starts 1.5 s into the pass
        // and is held 0.9 s.
        for (const NoteEvent& note : voice.notes) {
            for (const double frequency : note.frequencies) {
                const double pitch = frequency * transpose;
                addHit(voice,
                       Hit{at + note.startBeat * beat, note.beats * voice.legato * beat,
                           Sweep{pitch, pitch, 0.0}, gain, random.nextBits(), transpose},
                       mix);
            }
        }
    }
}

void normalise(std::vector<double>& samples, double peak) {
    double loudest = 0.0;
    for (const double sample : samples) {
        loudest = std::max(loudest, std::abs(sample));
    }
    // Silence stays silent instead of dividing by zero.
    if (loudest > 0.0) {
        const double scale = peak / loudest;
        for (double& sample : samples) {
            sample *= scale;
        }
    }
}

void fadeEnds(std::vector<double>& samples, double milliseconds) {
    // Capped at half the buffer so the two ramps never overlap.
    const std::size_t length = std::min(toSamples(milliseconds / 1000.0), samples.size() / 2);
    for (std::size_t i = 0; i < length; ++i) {
        const double gain = static_cast<double>(i) / static_cast<double>(length);
        samples[i] *= gain;
        samples[samples.size() - 1 - i] *= gain;
    }
}

// Mixes the voices whose index `wanted` accepts.
template <typename Wanted>
Mix mixVoices(const Recipe& recipe, Wanted wanted) {
    Mix mix;
    mix.loop = recipe.loop;
    mix.samples.assign(std::max<std::size_t>(toSamples(recipe.duration()), 1), 0.0);
    // Taken from the rounded sample count, not the recipe's duration, so fitted cycles match the
    // real buffer.
    mix.loopSeconds = static_cast<double>(mix.samples.size()) / kSampleRate;

    // Each voice draws from its own stream, so adding a voice never changes the others.
    Random voiceSeeds(recipe.seed);
    for (std::size_t i = 0; i < recipe.voices.size(); ++i) {
        // The seed is drawn even for a voice that is skipped, so a voice rendered alone gets the
        // same variation as in the full mix.
        Random random(voiceSeeds.nextBits());
        if (wanted(i)) {
            addVoice(recipe.voices[i], recipe.tempo, random, mix);
        }
    }
    return mix;
}

}  // namespace

// An index that matches no voice yields silence of the recipe's full length.
std::vector<float> Synth::renderVoice(const Recipe& recipe, std::size_t voiceIndex) {
    const Mix mix = mixVoices(recipe, [voiceIndex](std::size_t i) { return i == voiceIndex; });
    return {mix.samples.begin(), mix.samples.end()};
}

std::vector<float> Synth::render(const Recipe& recipe) {
    Mix mix = mixVoices(recipe, [](std::size_t) { return true; });

    // Faded first, so a sharp attack inside the fade still reaches the peak.
    if (!recipe.loop) {
        fadeEnds(mix.samples, recipe.fadeMs);
    }
    normalise(mix.samples, recipe.peak);
    return {mix.samples.begin(), mix.samples.end()};
}

}  // namespace sfxgen
