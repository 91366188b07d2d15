/*
 * Touching a prop makes it wiggle, except while it has an enabled Drag; a missing or disabled Drag
 * still lets it wiggle.
 */
#include "scenes/PropWiggle.h"

#include "platform/core/ClassTable.h"
#include "platform/ui/PressFeedback.h"
#include "scenes/Drag.h"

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
