#pragma once

#include <optional>

#include "robot/Gesture.h"

namespace cake {

// What a child does next in the decorating scene: show the dolls, pull one out onto the cake,
// show the cake designs, pull one out onto the cake, then tap next.
std::optional<Gesture> decoratingNextTouch(const Scene& scene);

}  // namespace cake
