#include "game/decorating/SceneFour.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/ClassTable.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/services/Log.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/ToolkitButton.h"
#include "game/flow/GameManager.h"

namespace cake {

const ClassInfo& SceneFour::classInfo() {
    static const ClassInfo info = ClassTable<SceneFour>("SceneFour")
                                      .field("dollPanel", &SceneFour::dollPanel)
                                      .field("cakepanel", &SceneFour::cakepanel)
                                      .handler("DollButton", &SceneFour::DollButton)
                                      .handler("CakeButton", &SceneFour::CakeButton)
                                      .handler("NextButton", &SceneFour::NextButton)
                                      .routine("WaitNext", &SceneFour::WaitNext)
                                      .handler("Paused_Fun", &SceneFour::Paused_Fun)
                                      .uses("NxtSound", &SceneFour::nxtSound)
                                      .uses("EndSound", &SceneFour::endSound)
                                      .uses("EndParticls", &SceneFour::endParticls)
                                      .uses("NextBtn", &SceneFour::nextBtn)
                                      .uses("MainObject", &SceneFour::mainObject)
                                      .uses("P_Bg", &SceneFour::pBg)
                                      .uses("Paused_Menu", &SceneFour::pausedMenu)
                                      .uses("P_Resume_X", &SceneFour::pResumeX)
                                      .uses("Panel", &SceneFour::panel)
                                      .uses("DollsCollect", &SceneFour::dollsCollect)
                                      .uses("CakesCollect", &SceneFour::cakesCollect)
                                      .build();
    return info;
}

// The pause button of the cooking scenes' panel opens it this scene's own way.
void SceneFour::awake() {
    ToolkitButton* button = pausedMenu.find();
    if (!button) return;
    button->target = object();
    button->setActionUp("Paused_Fun");
}

// The flags outlive the scene, but each visit brings its own cake, bare on a fresh load: they
// start out saying what this cake holds, so a doll put on the cake of a visit that was restarted
// does not count for this one.
void SceneFour::start() {
    GameManager& gm = GameManager::Instance(state());
    gm.bolCheck = false;
    gm.dollCheck = !dollsCollect->children().empty();
    gm.cakeCheck = !cakesCollect->children().empty();
}

void SceneFour::update() {
    GameManager& gm = GameManager::Instance(state());
    if (!gm.dollCheck || !gm.cakeCheck || gm.bolCheck) return;
    nextBtn->setPosition({2.498236f, -3.13f, 0});
    endSound->play();
    endParticls->play();
    gm.dollCheck = false;
    gm.cakeCheck = false;
    gm.bolCheck = true;
}

void SceneFour::DollButton() {
    require(cakepanel, "cakepanel").setActive(false);
    require(dollPanel, "dollPanel").setActive(true);
}

void SceneFour::CakeButton() {
    require(cakepanel, "cakepanel").setActive(true);
    require(dollPanel, "dollPanel").setActive(false);
}

void SceneFour::NextButton() {
    keepAcrossLoads(*mainObject);
    nxtSound->play();
    startRoutine("WaitNext");
}

TimedRoutine SceneFour::WaitNext() {
    co_await wait(0.4);
    loadScene("Scene5");
}

// This scene's own way of opening the pause panel: a later, gentler pop, and "Panel" set aside.
void SceneFour::Paused_Fun() {
    log().info("Paused Fun Activate");
    tweens().run(*pBg,
                 TweenRequest::scaleTo(Vec3{1, 1, 1}).time(0.5f).after(0.5f).easing(Ease::OutBack));
    pausedMenu->setEnabled(false);
    pResumeX->setEnabled(true);
    panel->setLocalPosition({200, -100, 0});
}

}  // namespace cake
