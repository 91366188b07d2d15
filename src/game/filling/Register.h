#pragma once

#include "game/GameParts.h"

namespace cake {

// The filling scene.
void registerFilling(GameParts& parts);

}  // namespace cake
