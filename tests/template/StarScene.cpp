#include "template/StarScene.h"

#include "engine/core/ClassTable.h"
#include "engine/tween/TweenSystem.h"

namespace cake {

// The class table is the one list of what a scene file may set and call on the script, and of
// the objects it needs: `cakeday --classes` prints it, `cakeday --check` holds every scene to it.
const ClassInfo& StarScene::classInfo() {
    static const ClassInfo info = ClassTable<StarScene>("StarScene")
                                      .field("nextScene", &StarScene::nextScene)
                                      .handler("StarTapped", &StarScene::StarTapped)
                                      .routine("WaitNext", &StarScene::WaitNext)
                                      .uses("Star", &StarScene::star)
                                      .uses("DoneSound", &StarScene::doneSound)
                                      .uses("Sparkle", &StarScene::sparkle)
                                      // An object the scene file need not have (one the script
                                      // makes, or a kept one from the scene before) is declared
                                      // with .keeps("Name", &StarScene::member) instead.
                                      .build();
    return info;
}

void StarScene::start() {
    tweens().run(*star, TweenRequest::scaleTo(1, 1).time(0.4f).after(0.3f).easing(Ease::Spring));
}

void StarScene::StarTapped() {
    doneSound->play();
    sparkle->play();
    startRoutine("WaitNext");
}

TimedRoutine StarScene::WaitNext() {
    co_await wait(0.5);
    loadScene(nextScene);
}

}  // namespace cake
