#pragma once

// The folder's one registration: its classes and its guide. Add one line for it to the list in
// src/game/GameFolders.cpp.

#include "game/GameParts.h"

namespace cake {

void registerStar(GameParts& parts);

}  // namespace cake
