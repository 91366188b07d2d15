#pragma once

#include "game/GameParts.h"

namespace cake {

// The splash, the scene switches, the music and the loading cover.
void registerFlow(GameParts& parts);

}  // namespace cake
