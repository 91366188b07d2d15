#pragma once

// The scene's guide: what the demo robot does next, and where the idle hand points.

#include <optional>

#include "robot/Gesture.h"

namespace cake {

class Scene;

// Nothing while the star is still growing; then tap it.
std::optional<Gesture> starNextTouch(const Scene& scene);

}  // namespace cake
