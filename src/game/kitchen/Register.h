#pragma once

#include "game/GameParts.h"

namespace cake {

// What the cooking scenes share: picking a prop up, and a prop's wiggle.
void registerKitchen(GameParts& parts);

}  // namespace cake
