/*
 * Registers the filling scene's script and ties its touch guide to "Scene3".
 */
#include "game/filling/Register.h"

#include "game/filling/FillingGuide.h"
#include "game/filling/SceneThree.h"

namespace cake {

void registerFilling(GameParts& parts) {
    parts.add(SceneThree::classInfo());
    parts.guide("Scene3", fillingNextTouch);
}

}  // namespace cake
