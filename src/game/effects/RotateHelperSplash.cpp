#include "game/effects/RotateHelperSplash.h"

#include "engine/core/ClassTable.h"
#include "engine/tween/TweenFields.h"

namespace cake {

const ClassInfo& RotateHelperSplash::classInfo() {
    using T = RotateHelperSplash;
    static const ClassInfo info =
        ClassTable<T>("RotateHelperSplash")
            .field("EaseType", "easing", &T::EaseType, fields::readEase)
            .field("loopType", "loop type", &T::loopType, fields::readLoopType)
            .enumeration("toTransform", &T::toTransform, {"RotateTo", "RotateFrom"})
            .field("EndingRotation", &T::EndingRotation)
            .field("time", &T::time)
            .field("delay", &T::delay)
            .handler("PlayTween", &T::PlayTween)
            .build();
    return info;
}

void RotateHelperSplash::start() {
    PlayTween();
}

void RotateHelperSplash::PlayTween() {
    auto request = toTransform == ToTransform::RotateFrom ? TweenRequest::rotateFrom(EndingRotation)
                                                          : TweenRequest::rotateTo(EndingRotation);
    tweens().run(object(), request.time(time).after(delay).easing(EaseType).looping(loopType));
}

}  // namespace cake
