#include "game/menus/Paused_Menu1.h"

#include "engine/core/ClassTable.h"
#include "engine/input/Input.h"
#include "engine/services/BuildSettings.h"
#include "engine/services/Links.h"
#include "engine/services/Log.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/ModalCard.h"
#include "engine/ui/ToolkitButton.h"

namespace cake {

const ClassInfo& Paused_Menu1::classInfo() {
    static const ClassInfo info = ClassTable<Paused_Menu1>("Paused_Menu1")
                                      .field("pause_extra", &Paused_Menu1::pause_extra)
                                      .handler("Paused_Fun", &Paused_Menu1::Paused_Fun)
                                      .handler("Resume_Fun", &Paused_Menu1::Resume_Fun)
                                      .routine("Home_Fun", &Paused_Menu1::Home_Fun)
                                      .routine("Restart_Fun", &Paused_Menu1::Restart_Fun)
                                      .handler("more_game", &Paused_Menu1::more_game)
                                      .uses("P_Bg", &Paused_Menu1::pBg)
                                      .uses("Paused_Menu", &Paused_Menu1::pausedMenu)
                                      .uses("P_Resume_X", &Paused_Menu1::pResumeX)
                                      .keeps("MainObject", &Paused_Menu1::carriedCake)
                                      .build();
    return info;
}

// The back key does what the child would tap: the close button of the card on top (the grown-ups'
// panel before the card under it), or with nothing up the pause button, so the scene's own way of
// opening the card is the one used. A card still on its way up or down has no live button to
// press, and the key does nothing then.
void Paused_Menu1::update() {
    if (!input().backReleased()) return;
    for (const ModalCard* card : ModalCard::onTop(scene())) {
        if (!card->object().inTreeOf(object())) continue;
        if (card->close) press(*card->close);
        return;
    }
    press(pausedMenu.object());
}

void Paused_Menu1::press(SceneObject& button) {
    auto* b = button.get<ToolkitButton>();
    if (!b || !b->enabled() || !button.activeInHierarchy()) return;
    std::optional<int> arg;
    if (b->itemNumber != 0) arg = b->itemNumber;
    sendMessage(b->targetObject(), b->actionUp(), arg);
}

// The panel grows a little taller than wide; a close tapped half-way through shrinks it from
// wherever it got to, as the scale request replaces the running one.
void Paused_Menu1::Paused_Fun() {
    tweens().run(*pBg, TweenRequest::scaleTo(Vec3{1.2f, 1.5f, 1}).time(0.5f).easing(Ease::OutBack));
    pausedMenu->setEnabled(false);
    pResumeX->setEnabled(true);
    require(pause_extra, "pause_extra").setActive(true);
    startRoutine(hideExtraLater());
}

void Paused_Menu1::Resume_Fun() {
    tweens().run(*pBg, TweenRequest::scaleTo(Vec3{0, 0, 0}).time(0.5f).easing(Ease::InBack));
    pausedMenu->setEnabled(true);
    pResumeX->setEnabled(false);
}

// Every opening has its own wait, and the first to end hides the extra, open panel or not.
TimedRoutine Paused_Menu1::hideExtraLater() {
    co_await wait(3);
    require(pause_extra, "pause_extra").setActive(false);
}

// The decorated cake carried into the eating scene would otherwise stay on screen over the menu
// and every scene after it, and come to the next eating scene beside the new cake. A restart
// keeps it: the eating scene starts again with it.
TimedRoutine Paused_Menu1::Home_Fun() {
    co_await wait(1);
    dropCarriedCake();
    loadScene("MainMenu");
}

void Paused_Menu1::dropCarriedCake() {
    if (SceneObject* cake = carriedCake.find(); cake && scene().isKept(*cake)) destroy(*cake);
}

TimedRoutine Paused_Menu1::Restart_Fun() {
    log().info("Reload the Current Scene ");
    co_await wait(1);
    loadScene(loadedBuildIndex());
}

void Paused_Menu1::more_game() {
    links().open(build().developerAddress());
}

}  // namespace cake
