#pragma once

#include <optional>

#include "robot/Gesture.h"

namespace cake {

// What a child does next at the cake: once the cream bag has come to rest, hold it over the cake
// until the cream is done (as long as what is left of the creaming clip), then tap next.
std::optional<Gesture> fillingNextTouch(const Scene& scene);

}  // namespace cake
