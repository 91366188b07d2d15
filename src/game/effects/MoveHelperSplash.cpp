#include "game/effects/MoveHelperSplash.h"

#include "engine/core/ClassTable.h"
#include "engine/core/SharedState.h"
#include "engine/tween/TweenFields.h"

namespace cake {

const ClassInfo& MoveHelperSplash::classInfo() {
    using T = MoveHelperSplash;
    static const ClassInfo info =
        ClassTable<T>("MoveHelperSplash")
            .field("EaseType", "easing", &T::EaseType, fields::readEase)
            .field("loopType", "loop type", &T::loopType, fields::readLoopType)
            .enumeration("toTransform", &T::toTransform, {"MoveTo", "MoveFrom"})
            .field("EndPoint", &T::EndPoint)
            .field("time", &T::time)
            .field("delay", &T::delay)
            .field("playOnce", &T::playOnce)
            .handler("PlayTween", &T::PlayTween)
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
        tweens().run(object(), request(EndPoint.x, EndPoint.y));
        return;
    }
    if (toTransform != ToTransform::MoveFrom) {
        SceneObject& o = object();
        o.setPosition({EndPoint.x, EndPoint.y, o.position().z});
    }
}

void MoveHelperSplash::update() {
    state().get<FirstShowing>().playTweenForOnce = false;
}

TweenRequest MoveHelperSplash::request(float x, float y) const {
    auto r = toTransform == ToTransform::MoveFrom ? TweenRequest::moveFrom(x, y)
                                                  : TweenRequest::moveTo(x, y);
    return r.time(time).after(delay).easing(EaseType);
}

void MoveHelperSplash::PlayTween() {
    tweens().run(object(), request(EndPoint.x, EndPoint.y).looping(loopType));
}

TimedRoutine MoveHelperSplash::PlayTweenForOnce() {
    tweens().run(object(), request(EndPoint.x, EndPoint.y));
    co_await wait(time);
    Vec3 here = object().position();
    tweens().run(object(), request(here.x, here.y));
}

}  // namespace cake
