#include "game/effects/ScaleHelperSplash.h"

#include "engine/core/ClassTable.h"
#include "engine/tween/TweenFields.h"

namespace cake {

const ClassInfo& ScaleHelperSplash::classInfo() {
    using T = ScaleHelperSplash;
    static const ClassInfo info =
        ClassTable<T>("ScaleHelperSplash")
            .field("EaseType", "easing", &T::EaseType, fields::readEase)
            .field("loopType", "loop type", &T::loopType, fields::readLoopType)
            .enumeration("toTransform", &T::toTransform, {"ScaleTo", "ScaleFrom"})
            .field("EndPoint", &T::EndPoint)
            .field("time", &T::time)
            .field("delay", &T::delay)
            .handler("PlayTween", &T::PlayTween)
            .build();
    return info;
}

void ScaleHelperSplash::start() {
    PlayTween();
}

void ScaleHelperSplash::PlayTween() {
    auto request = toTransform == ToTransform::ScaleFrom
                       ? TweenRequest::scaleFrom(EndPoint.x, EndPoint.y)
                       : TweenRequest::scaleTo(EndPoint.x, EndPoint.y);
    tweens().run(object(), request.time(time).after(delay).easing(EaseType).looping(loopType));
}

}  // namespace cake
