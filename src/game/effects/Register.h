#pragma once

#include "game/GameParts.h"

namespace cake {

// The little motions and effects any scene may carry.
void registerEffects(GameParts& parts);

}  // namespace cake
