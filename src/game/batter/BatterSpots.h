#pragma once

#include "engine/base/Vec3.h"

namespace cake {

// Where the batter scene's props stand at the turns of the recipe. The scene brings them there,
// the drag script sends a prop let go short of the bowl back there, and the demo robot waits for
// them there: one place to move a spot for all three.
struct BatterSpots {
    static constexpr Vec2 waiting{2.145856f, 0.38f};
    static constexpr Vec2 flourWaiting{-1.93f, 0.66f};  // the flour sack lives left of the bowl
    static constexpr Vec2 mixerRest{1.29f, 0.3142167f};
    static constexpr Vec2 next{2.48f, -2.95f};  // the next button, once the batter is mixed
};

}  // namespace cake
