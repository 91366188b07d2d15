/*
 * Adds the class tables of the decorating scene and its two strip items, and pairs
 * decoratingNextTouch with the name Scene4.
 */
#include "game/decorating/Register.h"

#include "game/decorating/CakesDrag.h"
#include "game/decorating/DecoratingGuide.h"
#include "game/decorating/DollDrag.h"
#include "game/decorating/SceneFour.h"

namespace cake {

void registerDecorating(GameParts& parts) {
    parts.add(SceneFour::classInfo());
    parts.add(CakesDrag::classInfo());
    parts.add(DollDrag::classInfo());
    parts.guide("Scene4", decoratingNextTouch);
}

}  // namespace cake
