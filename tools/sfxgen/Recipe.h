#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sfxgen/Voice.h"

namespace sfxgen {

inline constexpr int kSampleRate = 44100;

// Longest sound a recipe may describe. Music is the longest we make (about 20 s); the cap
// keeps a typo such as "length 10000" from eating the build machine's memory.
inline constexpr double kMaxSeconds = 60.0;

struct Recipe {
    double tempo = 120.0;
    std::optional<double> length;
    bool loop = false;
    double peak = 0.8;
    double fadeMs = 5.0;
    std::uint64_t seed = 1;
    std::vector<Voice> voices;

    // Length of the rendered file in seconds.
    double duration() const;
};

}  // namespace sfxgen
