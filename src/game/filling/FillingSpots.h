#pragma once

#include "engine/base/Vec3.h"

namespace cake {

// Where the filling scene's cream bag rests. The scene brings it there, its drag script sends it
// back there when it is let go short of the cake, and the demo robot picks it up only there.
struct FillingSpots {
    static constexpr Vec2 bagHome{-2.384616f, 1.206013f};
};

}  // namespace cake
