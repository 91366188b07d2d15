#pragma once

#include "game/GameParts.h"

namespace cake {

// The menu's gallery of kept cakes and the grown-ups' way of clearing it.
void registerGallery(GameParts& parts);

}  // namespace cake
