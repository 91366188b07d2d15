#pragma once

#include "engine/script/Script.h"
#include "engine/tween/TweenSystem.h"

namespace cake {

// Lets a scene author scale a prop without code: when the prop starts, one scale request for the
// prop itself. Only x and y are sent; the prop's z scale is never touched.
class ScaleHelperSplash : public Script {
  public:
    // Anything but ScaleFrom counts as the to form.
    enum class ToTransform : int { ScaleTo, ScaleFrom };

    static const ClassInfo& classInfo();

    Ease EaseType = Ease::Linear;
    LoopType loopType = LoopType::None;
    ToTransform toTransform = ToTransform::ScaleTo;
    Vec3 EndPoint;  // x and y used: the target, or in the from form the start
    float time = 1;
    float delay = 0;

    void start() override;
    void PlayTween();
};

}  // namespace cake
