#pragma once

#include <cstddef>
#include <vector>

#include "sfxgen/Recipe.h"

namespace sfxgen {

// Turns a parsed recipe into mono samples at kSampleRate in [-1, 1]: every voice's hits
// are synthesised, mixed, (unless the sound loops) faded in and out over a few
// milliseconds, and scaled so the loudest sample sits exactly at the recipe's peak.
//
// A looping sound is mixed on a circle: whatever rings past the loop's end (release tails,
// a held voice's fade-out) lands back on its start, so the last sample leads straight into
// the first. Steady pitches and wobble rates are nudged by less than 1/length Hz so that
// they fit a whole number of cycles into the loop and meet themselves in phase.
class Synth {
  public:
    static std::vector<float> render(const Recipe& recipe);

    // One voice alone, exactly as it enters the mix: before fading and normalising, so a
    // designer can compare the weight of the layers.
    static std::vector<float> renderVoice(const Recipe& recipe, std::size_t voiceIndex);
};

}  // namespace sfxgen
