/*
 * Turns recipe text into a Recipe or straight into rendered samples, and measures the samples by
 * level, step and pitch. The measuring functions take plain float vectors; samplesFor converts
 * seconds into the sample indices that peakOf and rmsOf expect, while crossingRate takes seconds
 * and converts them itself.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "sfxgen/Recipe.h"
#include "sfxgen/RecipeParser.h"
#include "sfxgen/Synth.h"

// Reading and rendering recipe text in tests, and measuring what comes out.

namespace sfxgen {

inline Recipe parse(std::string_view text) {
    return RecipeParser("test.sfx").parse(text);
}

inline std::vector<float> render(std::string_view text) {
    return Synth::render(parse(text));
}

inline std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(std::llround(seconds * kSampleRate));
}

// The end is clamped to the sample count, so the default covers everything from `from` onwards; an
// empty range gives 0.
inline double peakOf(const std::vector<float>& samples, std::size_t from = 0,
                     std::size_t to = SIZE_MAX) {
    double peak = 0.0;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i) {
        peak = std::max(peak, static_cast<double>(std::abs(samples[i])));
    }
    return peak;
}

// Needs from < to <= samples.size(): the end is not clamped here, and the length is the divisor.
inline double rmsOf(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double energy = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        energy += static_cast<double>(samples[i]) * static_cast<double>(samples[i]);
    }
    return std::sqrt(energy / static_cast<double>(to - from));
}

inline double largestStep(const std::vector<float>& samples) {
    double step = 0.0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        step = std::max(step, static_cast<double>(std::abs(samples[i] - samples[i - 1])));
    }
    return step;
}

// Upward zero crossings per second inside [from, to) seconds: the pitch of a clean tone.
inline double crossingRate(const std::vector<float>& samples, double from, double to) {
    int crossings = 0;
    // Starts one sample in because each step also looks at the sample before it.
    for (std::size_t i = samplesFor(from) + 1; i < samplesFor(to); ++i) {
        if (samples[i - 1] < 0.0F && samples[i] >= 0.0F) {
            ++crossings;
        }
    }
    return crossings / (to - from);
}

}  // namespace sfxgen
