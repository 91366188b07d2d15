#pragma once

#include "game/GameParts.h"

namespace cake {

// The oven scene.
void registerOven(GameParts& parts);

}  // namespace cake
