#include "TemplateScene.h"  // in the game: "game/<folder>/<YourScene>.h"

#include "engine/core/ClassTable.h"
#include "engine/tween/TweenSystem.h"

namespace cake {

// The class table is the one list of what a scene file may set and call on the script, and of
// the objects it needs: `cakeday --classes` prints it, `cakeday --check` holds every scene to it.
const ClassInfo& TemplateScene::classInfo() {
    static const ClassInfo info = ClassTable<TemplateScene>("TemplateScene")
                                      .field("nextScene", &TemplateScene::nextScene)
                                      .handler("StarTapped", &TemplateScene::StarTapped)
                                      .routine("WaitNext", &TemplateScene::WaitNext)
                                      .uses("Star", &TemplateScene::star)
                                      .uses("DoneSound", &TemplateScene::doneSound)
                                      .uses("Sparkle", &TemplateScene::sparkle)
                                      // An object the scene file need not have (one the script
                                      // makes, or a kept one from the scene before) is declared
                                      // with .keeps("Name", &TemplateScene::member) instead.
                                      .build();
    return info;
}

void TemplateScene::start() {
    tweens().run(*star, TweenRequest::scaleTo(1, 1).time(0.4f).after(0.3f).easing(Ease::Spring));
}

void TemplateScene::StarTapped() {
    doneSound->play();
    sparkle->play();
    startRoutine("WaitNext");
}

TimedRoutine TemplateScene::WaitNext() {
    co_await wait(0.5);
    loadScene(nextScene);
}

}  // namespace cake
