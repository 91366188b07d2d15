#pragma once

#include "game/GameParts.h"

namespace cake {

// The main menu, its prompts and the pause panels of the cooking scenes.
void registerMenus(GameParts& parts);

}  // namespace cake
