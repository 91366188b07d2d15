/*
 * Evaluates a sweep by moving in equal ratios over equal times, so 100 to 400 passes 200 at the
 * halfway point.
 */
#include "sfxgen/Sweep.h"

#include <algorithm>
#include <cmath>

namespace sfxgen {

double Sweep::at(double seconds, double hitLength) const {
    if (isSteady()) {
        return from;
    }
    const double span = over > 0.0 ? over : hitLength;
    if (span <= 0.0 || seconds >= span) {
        return to;
    }
    const double progress = std::max(seconds, 0.0) / span;
    return from * std::pow(to / from, progress);
}

}  // namespace sfxgen
