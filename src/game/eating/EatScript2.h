#pragma once

#include "engine/audio/SoundSource.h"
#include "engine/base/Vec3.h"
#include "engine/script/Script.h"
#include "engine/script/Uses.h"
#include "game/kitchen/ActionEvent.h"

namespace cake {

// Eating the cake: every touch that lands on the cake leaves a bite mark there, crunches and
// counts one bite. The eating scene attaches it once its greeting is over.
class EatScript2 : public Script {
  public:
    static const ClassInfo& classInfo();

    Vec3 screenPoint;  // only its depth is used, when a touch is turned into a stage point
    Vec3 offset;       // where the latest touch landed, world units
    ActionEvent ActionDownEvent;
    ActionEvent ActionMoveEvent;
    ActionEvent ActionUpEvent;
    int i = 0;

    Uses<SceneObject> depthMask;  // the bite mark, copied where a bite lands
    Uses<SoundSource> eatSound;

    // Strictly inside these bounds a touch is on the cake.
    static constexpr float kLeft = -2.49f, kRight = 1.97f, kBottom = -3.42f, kTop = 3.89f;

    void onTouchDown() override;
    void onTouchUp() override;
};

}  // namespace cake
