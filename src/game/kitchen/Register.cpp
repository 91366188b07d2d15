/*
 * Adds the class descriptions of the kitchen's two touch scripts to the given parts.
 */
#include "game/kitchen/Register.h"

#include "game/kitchen/Drag.h"
#include "game/kitchen/PropWiggle.h"

namespace cake {

void registerKitchen(GameParts& parts) {
    parts.add(Drag::classInfo());
    parts.add(PropWiggle::classInfo());
}

}  // namespace cake
