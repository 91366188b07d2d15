#pragma once

#include <optional>

#include "platform/robot/Gesture.h"

namespace cake {

class Scene;

// The splash asks nothing of the child: it goes on to the menu by itself.
std::optional<Gesture> splashNextTouch(const Scene& scene);

}  // namespace cake
