/*
 * Returns no gesture, whatever the scene holds, so the scene goes unread.
 */
#include "shell/SplashGuide.h"

namespace cake {

std::optional<Gesture> splashNextTouch(const Scene&) {
    return std::nullopt;
}

}  // namespace cake
