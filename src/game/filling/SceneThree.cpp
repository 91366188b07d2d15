/*
 * Runs the filling scene from the slide-in to the change of scene. Drag steps over the cake arrive
 * at CreamFilling, which keeps the clip and its sound going and, when the clip first starts, sets
 * off one routine that waits for its end. That routine calls Filling_Func, which takes the bag
 * away and brings in the next button; the button's tap leads through WaitNext to Scene4.
 */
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
    static const ClassInfo info = ClassTable<SceneThree>("SceneThree")
                                      .handler("CreamFilling", &SceneThree::CreamFilling)
                                      .handler("Filling_Func", &SceneThree::Filling_Func)
                                      .handler("NextButton", &SceneThree::NextButton)
                                      .routine("WaitNext", &SceneThree::WaitNext)
                                      .uses("Cake", &SceneThree::cake)
                                      .uses("CreamBag", &SceneThree::creamBag)
                                      .uses("CakeCream", &SceneThree::cakeCream)
                                      .uses("CreamParticls", &SceneThree::creamParticls)
                                      .uses("CreamParticls1", &SceneThree::creamParticls1)
                                      .uses("FillingSound", &SceneThree::fillingSound)
                                      .uses("EndSound", &SceneThree::endSound)
                                      .uses("EndParticls", &SceneThree::endParticls)
                                      .uses("NextBtn", &SceneThree::nextBtn)
                                      .uses("NxtSound", &SceneThree::nxtSound)
                                      .build();
    return info;
}

void SceneThree::start() {
    tweens().run(*cake,
                 TweenRequest::moveTo(0, -1.425288f).time(0.4f).after(0.8f).easing(Ease::Spring));
    constexpr Vec2 home = FillingSpots::bagHome;
    tweens().run(*creamBag,
                 TweenRequest::moveTo(home.x, home.y).time(0.4f).after(1.2f).easing(Ease::Spring));
}

void SceneThree::CreamFilling() {
    tweens().run(cakeCream.object(),
                 TweenRequest::scaleTo(1, 1).time(0.1f).after(0.4f).easing(Ease::Spring));
    creamParticls->play();
    creamParticls1->play();
    SpriteAnimator& cream = *cakeCream;
    // Read before the next call, which may start the clip: read after it, this could miss the
    // start, and no routine would wait for the end.
    bool starting = !cream.isPlaying();
    keepHeldClipRunning(cream, *fillingSound);
    if (starting) startRoutine(filledAfter(cream));
}

// However many holds the clip takes to play through, the cake is filled at its end.
TimedRoutine SceneThree::filledAfter(SpriteAnimator& cream) {
    bool filled = co_await clipEnds(cream);
    if (filled) Filling_Func();
}

void SceneThree::Filling_Func() {
    SceneObject& bag = *creamBag;
    // Drag comes off before the bag is sent away, so the finger no longer steers it against the
    // tween. The test allows for a bag that has no Drag left.
    if (auto* drag = bag.get<Drag>()) bag.removeComponent(*drag);
    creamParticls->stop();
    tweens().run(
        *nextBtn,
        TweenRequest::moveTo(2.391333f, -3.086037f).time(0.1f).after(0.3f).easing(Ease::Spring));
    // Off to the right, behind the cupboard, at whatever size the child's hold left it.
    tweens().run(
        bag,
        TweenRequest::moveTo(5.043327f, 1.671972f).time(0.4f).after(0.2f).easing(Ease::Spring));
    fillingSound->stop();
    endSound->play();
    endParticls->play();
}

void SceneThree::NextButton() {
    startRoutine("WaitNext");
    nxtSound->play();
}

TimedRoutine SceneThree::WaitNext() {
    // Gives the button's sound half a second to be heard before the scene changes.
    co_await wait(0.5);
    loadScene("Scene4");
}

}  // namespace cake
