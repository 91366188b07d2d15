/*
 * Names the scale forms in ToTransform's order: To first, then From.
 */
#include "game/effects/ScaleHelperSplash.h"

namespace cake {

const ClassInfo& ScaleHelperSplash::classInfo() {
    static const ClassInfo info =
        table("ScaleHelperSplash", {"ScaleTo", "ScaleFrom"}, "EndPoint").build();
    return info;
}

}  // namespace cake
