/*
 * Sends the prop's move at start or, on a later showing of a play-once prop, puts it straight at
 * the move's end. The choice hangs on one flag in shared state, which the instances have in
 * common.
 */
#include "game/effects/MoveHelperSplash.h"

#include "engine/core/SharedState.h"

namespace cake {

const ClassInfo& MoveHelperSplash::classInfo() {
    using T = MoveHelperSplash;
    static const ClassInfo info = table("MoveHelperSplash", {"MoveTo", "MoveFrom"}, "EndPoint")
                                      .field("playOnce", &T::playOnce)
                                      .routine("PlayTweenForOnce", &T::PlayTweenForOnce)
                                      .build();
    return info;
}

void MoveHelperSplash::start() {
    if (!playOnce) {
        PlayTween();
        return;
    }
    if (state().get<FirstShowing>().playTweenForOnce) {
        tweens().run(object(), request(EndPoint));
        return;
    }
    if (toTransform != ToTransform::From) {
        SceneObject& o = object();
        o.setPosition({EndPoint.x, EndPoint.y, o.position().z});
    }
}

void MoveHelperSplash::update() {
    // Cleared here and not in start(), so that one play-once prop starting does not rob the others
    // starting before this step of their move.
    state().get<FirstShowing>().playTweenForOnce = false;
}

TimedRoutine MoveHelperSplash::PlayTweenForOnce() {
    tweens().run(object(), request(EndPoint));
    co_await wait(time);
    tweens().run(object(), request(object().position()));
}

}  // namespace cake
