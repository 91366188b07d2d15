/*
 * Takes a sound's length from the explicit setting, or else from the voice that lasts longest.
 */
#include "sfxgen/Recipe.h"

#include <algorithm>

namespace sfxgen {

double Recipe::duration() const {
    if (length) {
        return *length;
    }
    double longest = 0.0;
    for (const Voice& voice : voices) {
        longest = std::max(longest, loop ? voice.heldEnd(tempo) : voice.end(tempo));
    }
    return longest;
}

}  // namespace sfxgen
