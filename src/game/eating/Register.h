#pragma once

#include "game/GameParts.h"

namespace cake {

// The eating scene and its bite input.
void registerEating(GameParts& parts);

}  // namespace cake
