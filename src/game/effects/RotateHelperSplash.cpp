/*
 * Builds the rotation splash's class table from the shared fields, adding none of its own.
 */
#include "game/effects/RotateHelperSplash.h"

namespace cake {

const ClassInfo& RotateHelperSplash::classInfo() {
    static const ClassInfo info =
        table("RotateHelperSplash", {"RotateTo", "RotateFrom"}, "EndingRotation").build();
    return info;
}

}  // namespace cake
