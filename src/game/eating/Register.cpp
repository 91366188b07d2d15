/*
 * Adds the eating scene's class tables and pairs eatingNextTouch with Scene5, the name
 * SceneFour::WaitNext loads.
 */
#include "game/eating/Register.h"

#include "game/eating/EatScript2.h"
#include "game/eating/EatingGuide.h"
#include "game/eating/SceneFive.h"

namespace cake {

void registerEating(GameParts& parts) {
    parts.add(SceneFive::classInfo());
    parts.add(EatScript2::classInfo());
    parts.guide("Scene5", eatingNextTouch);
}

}  // namespace cake
