#pragma once

#include <optional>

#include "robot/Gesture.h"

namespace cake {

class Scene;

// On the main menu a child taps play once it has popped up. Never a link, the rate or the exit
// button: those lead out of the game or away from it.
std::optional<Gesture> mainMenuNextTouch(const Scene& scene);

}  // namespace cake
