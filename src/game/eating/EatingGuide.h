#pragma once

#include <optional>

#include "robot/Gesture.h"

namespace cake {

// What a child does next in the eating scene: wait for the greeting, take ten bites spread over
// the cake, then wait for the end buttons and go home.
std::optional<Gesture> eatingNextTouch(const Scene& scene);

}  // namespace cake
