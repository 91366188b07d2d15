/*
 * Answers a tap with a wiggle unless the same object carries an enabled Drag; a missing Drag and a
 * disabled one count alike.
 */
#include "game/kitchen/PropWiggle.h"

#include "engine/core/ClassTable.h"
#include "engine/ui/PressFeedback.h"
#include "game/kitchen/Drag.h"

namespace cake {

const ClassInfo& PropWiggle::classInfo() {
    static const ClassInfo info = ClassTable<PropWiggle>("PropWiggle").build();
    return info;
}

void PropWiggle::onTouchDown() {
    if (auto* drag = object().get<Drag>(); drag && drag->enabled()) return;
    PressFeedback::of(object()).wiggle();
}

}  // namespace cake
