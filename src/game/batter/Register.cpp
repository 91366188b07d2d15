/*
 * Registers the batter scene's script class, and its guide under the name "Scene1".
 */
#include "game/batter/Register.h"

#include "game/batter/BatterGuide.h"
#include "game/batter/SceneOne.h"

namespace cake {

void registerBatter(GameParts& parts) {
    parts.add(SceneOne::classInfo());
    parts.guide("Scene1", batterNextTouch);
}

}  // namespace cake
