#include "game/filling/SceneThree.h"

#include "engine/anim/SpriteAnimator.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/ClassTable.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/tween/TweenSystem.h"
#include "game/filling/FillingSpots.h"
#include "game/kitchen/Drag.h"
#include "game/kitchen/HeldClip.h"

namespace cake {

const ClassInfo& SceneThree::classInfo() {
    static const ClassInfo info =
        ClassTable<SceneThree>("SceneThree")
            .handler("CreamFilling", &SceneThree::CreamFilling)
            .handler("Filling_Func", &SceneThree::Filling_Func)
            .handler("NextButton", &SceneThree::NextButton)
            .routine("WaitNext", &SceneThree::WaitNext)
            .looksUp({"Cake", "CreamBag", "CakeCream", "CreamParticls", "CreamParticls1",
                      "FillingSound", "EndSound", "EndParticls", "NextBtn", "NxtSound"})
            .build();
    return info;
}

void SceneThree::start() {
    tweens().run(require("Cake"),
                 TweenRequest::moveTo(0, -1.425288f).time(0.4f).after(0.8f).easing(Ease::Spring));
    constexpr Vec2 home = FillingSpots::bagHome;
    tweens().run(require("CreamBag"),
                 TweenRequest::moveTo(home.x, home.y).time(0.4f).after(1.2f).easing(Ease::Spring));
}

void SceneThree::CreamFilling() {
    tweens().run(require("CakeCream"),
                 TweenRequest::scaleTo(1, 1).time(0.1f).after(0.4f).easing(Ease::Spring));
    require<ParticleEmitter>(require("CreamParticls")).play();
    require<ParticleEmitter>(require("CreamParticls1")).play();
    SpriteAnimator& cream = require<SpriteAnimator>(require("CakeCream"));
    cream.setCompletionHandler(whileAlive([this] { Filling_Func(); }));
    keepHeldClipRunning(cream, require<SoundSource>(require("FillingSound")));
}

void SceneThree::Filling_Func() {
    SceneObject& bag = require("CreamBag");
    if (auto* drag = bag.get<Drag>()) bag.removeComponent(*drag);
    require<ParticleEmitter>(require("CreamParticls")).stop();
    tweens().run(
        require("NextBtn"),
        TweenRequest::moveTo(2.391333f, -3.086037f).time(0.1f).after(0.3f).easing(Ease::Spring));
    // Off to the right, behind the cupboard, at whatever size the child's hold left it.
    tweens().run(
        bag,
        TweenRequest::moveTo(5.043327f, 1.671972f).time(0.4f).after(0.2f).easing(Ease::Spring));
    require<SoundSource>(require("FillingSound")).stop();
    require<SoundSource>(require("EndSound")).play();
    require<ParticleEmitter>(require("EndParticls")).play();
}

void SceneThree::NextButton() {
    startRoutine("WaitNext");
    require<SoundSource>(require("NxtSound")).play();
}

TimedRoutine SceneThree::WaitNext() {
    co_await wait(0.5);
    loadScene("Scene4");
}

}  // namespace cake
