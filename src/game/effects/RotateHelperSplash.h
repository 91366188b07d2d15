#pragma once

#include "game/effects/HelperSplash.h"

namespace cake {

// Lets a scene author turn a prop without code: when the prop starts, one rotation request for
// the prop itself, set up entirely by the fields.
class RotateHelperSplash : public HelperSplash<RotateHelperSplash> {
  public:
    static const ClassInfo& classInfo();

    Vec3 EndingRotation;  // degrees, all three axes: the target, or in the from form the start

    static constexpr Vec3 RotateHelperSplash::*targetField = &RotateHelperSplash::EndingRotation;
    static TweenRequest toForm(Vec3 degrees) { return TweenRequest::rotateTo(degrees); }
    static TweenRequest fromForm(Vec3 degrees) { return TweenRequest::rotateFrom(degrees); }
};

}  // namespace cake
