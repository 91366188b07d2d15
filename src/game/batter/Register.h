#pragma once

#include "game/GameParts.h"

namespace cake {

// The batter scene.
void registerBatter(GameParts& parts);

}  // namespace cake
