#pragma once

#include "game/effects/HelperSplash.h"

namespace cake {

// Lets a scene author scale a prop without code: when the prop starts, one scale request for the
// prop itself. Only x and y are sent; the prop's z scale is never touched.
class ScaleHelperSplash : public HelperSplash<ScaleHelperSplash> {
  public:
    static const ClassInfo& classInfo();

    Vec3 EndPoint;  // x and y used: the target, or in the from form the start

    static constexpr Vec3 ScaleHelperSplash::*targetField = &ScaleHelperSplash::EndPoint;
    static TweenRequest toForm(Vec3 scale) { return TweenRequest::scaleTo(scale.x, scale.y); }
    static TweenRequest fromForm(Vec3 scale) { return TweenRequest::scaleFrom(scale.x, scale.y); }
};

}  // namespace cake
