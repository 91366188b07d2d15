#pragma once

#include "game/GameParts.h"

namespace cake {

// The decorating scene and its two strips.
void registerDecorating(GameParts& parts);

}  // namespace cake
