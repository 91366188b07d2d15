/*
 * Adds the oven script's class and pairs "Scene2" with its touch guide.
 */
#include "game/oven/Register.h"

#include "game/oven/OvenGuide.h"
#include "game/oven/SceneTwo.h"

namespace cake {

void registerOven(GameParts& parts) {
    parts.add(SceneTwo::classInfo());
    parts.guide("Scene2", ovenNextTouch);
}

}  // namespace cake
