#pragma once

#include <span>

#include "game/GameParts.h"

namespace cake {

// The one list of the game's folders, each registering its classes and guides: a new scene
// folder is one more line there.
std::span<const FolderRegistration> gameFolders();

}  // namespace cake
