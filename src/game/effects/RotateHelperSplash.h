#pragma once

#include "engine/script/Script.h"
#include "engine/tween/TweenSystem.h"

namespace cake {

// Lets a scene author turn a prop without code: when the prop starts, one rotation request for
// the prop itself, set up entirely by the fields below.
class RotateHelperSplash : public Script {
  public:
    // Anything but RotateFrom counts as the to form.
    enum class ToTransform : int { RotateTo, RotateFrom };

    static const ClassInfo& classInfo();

    Ease EaseType = Ease::Linear;
    LoopType loopType = LoopType::None;
    ToTransform toTransform = ToTransform::RotateTo;
    Vec3 EndingRotation;  // degrees, all three axes: the target, or in the from form the start
    float time = 1;
    float delay = 0;

    void start() override;
    void PlayTween();
};

}  // namespace cake
