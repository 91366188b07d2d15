/*
 * Sends one endless scale request at start; the fields are read only then, so changing them later
 * does not alter the running pulse.
 */
#include "game/effects/ScaleTo.h"

#include "engine/core/ClassTable.h"
#include "engine/tween/TweenSystem.h"

namespace cake {

const ClassInfo& ScaleTo::classInfo() {
    static const ClassInfo info = ClassTable<ScaleTo>("ScaleTo")
                                      .field("scaleValue", &ScaleTo::scaleValue)
                                      .field("time", &ScaleTo::time)
                                      .field("delay", &ScaleTo::delay)
                                      .build();
    return info;
}

void ScaleTo::start() {
    // With the defaults the prop reaches 1.1 after 1 s and is back at its own scale after 2 s.
    tweens().run(object(), TweenRequest::scaleTo(Vec3{scaleValue, scaleValue, 0})
                               .time(time)
                               .after(delay)
                               .easing(Ease::OutBounce)
                               .looping(LoopType::PingPong));
}

}  // namespace cake
