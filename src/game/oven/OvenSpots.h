#pragma once

#include "engine/base/Vec3.h"

namespace cake {

// Where the oven scene's bowl stands on the counter. The scene brings it there, and brings the
// baked cake back there; its drag script sends it back there when it is let go short of the oven,
// so it comes to rest where the child first saw it.
struct OvenSpots {
    static constexpr Vec2 bowlOnCounter{0.0f, -2.0f};
};

}  // namespace cake
