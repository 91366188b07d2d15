#pragma once

#include <optional>

#include "robot/Gesture.h"

namespace cake {

class Scene;

// What a child does next in the batter scene: pour the ingredient that stands ready, hold the
// mixer in the bowl until the batter is mixed, tap next. Nothing while a prop is still on its way.
std::optional<Gesture> batterNextTouch(const Scene& scene);

}  // namespace cake
