#include "game/eating/EatScript2.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/ClassTable.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/services/Log.h"
#include "game/flow/GameManager.h"

namespace cake {

const ClassInfo& EatScript2::classInfo() {
    static const ClassInfo info = ClassTable<EatScript2>("EatScript2")
                                      .field("screenPoint", &EatScript2::screenPoint)
                                      .field("offset", &EatScript2::offset)
                                      .field("i", &EatScript2::i)
                                      .uses("DepthMask", &EatScript2::depthMask)
                                      .uses("EatSound", &EatScript2::eatSound)
                                      .build();
    return info;
}

void EatScript2::onTouchDown() {
    Vec2 screen = input().pointerScreen();
    offset = camera().screenToWorld({screen.x, screen.y, screenPoint.z});

    GameManager& gm = GameManager::Instance(state());
    bool onCake = offset.x > kLeft && offset.x < kRight && offset.y > kBottom && offset.y < kTop;
    if (gm.b_isEating && onCake) {
        SceneObject& bite = instantiate(*depthMask, {offset.x, offset.y, 0});
        bite.setLocalRotation({0, 0, 0});
        gm.eatCount += 1;
        eatSound->play();
        log().info("eat Mask");
    }
    input().setCursorVisible(false);
    ActionDownEvent.raise();
}

// The arrow is out of the way while the finger is down, so the bite shows whole; it comes back
// when the button lifts, or a mouse player could not find the end buttons, nor any later scene.
void EatScript2::onTouchUp() {
    input().setCursorVisible(true);
}

}  // namespace cake
