/*
 * Runs the oven scene as a chain of button taps and timed waits. Arrive brings in the bowl and
 * readies the button, ONBtn_Func opens the oven, OFFBtn_Func shuts it and starts the baking, and
 * WaitForOPen points the button at OpenTheOven, which brings the cake back. The countdown lives in
 * the shared GameManager: while timerchek is true it stands still, and while it is false update
 * takes time off showtim.
 */
#include "game/oven/SceneTwo.h"

#include <charconv>
#include <cmath>

#include "engine/anim/ToolkitSprite.h"
#include "engine/audio/SoundSource.h"
#include "engine/base/FloatChars.h"
#include "engine/core/ClassTable.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/ToolkitButton.h"
#include "game/flow/GameManager.h"
#include "game/kitchen/Drag.h"
#include "game/oven/OvenSpots.h"

namespace cake {

namespace {

// Where the hints wait when they are not wanted: behind the fridge.
constexpr float kParkX = -5.38f, kParkY = 1.15f;
// The same height as the parking place, so showing or hiding the hint only slides it 4 units along
// x, between -5.38 and -1.38.
constexpr float kHintX = -1.38f, kHintY = 1.15f;
constexpr Vec2 kCounter = OvenSpots::bowlOnCounter;

// The string is built from the range that ends at result.ptr, so the buffer needs no terminating
// zero.
std::string numberText(float value) {
    char buffer[32];
    auto result = floatToChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

// These names are also used as text: startRoutine asks for "WaitForOPen" and "WaitNext", and
// setActionUp for "OpenTheOven". Renaming a method's entry here means changing those strings too.
const ClassInfo& SceneTwo::classInfo() {
    static const ClassInfo info = ClassTable<SceneTwo>("SceneTwo")
                                      .field("myText", &SceneTwo::myText)
                                      .handler("ONBtn_Func", &SceneTwo::ONBtn_Func)
                                      .handler("OFFBtn_Func", &SceneTwo::OFFBtn_Func)
                                      .routine("WaitForOPen", &SceneTwo::WaitForOPen)
                                      .handler("OpenTheOven", &SceneTwo::OpenTheOven)
                                      .handler("NextButton", &SceneTwo::NextButton)
                                      .routine("WaitNext", &SceneTwo::WaitNext)
                                      .uses("ONBtn", &SceneTwo::onBtn)
                                      .uses("Oven", &SceneTwo::oven)
                                      .uses("Bowl", &SceneTwo::bowl)
                                      .uses("Indication", &SceneTwo::indication)
                                      .uses("Indication2", &SceneTwo::indication2)
                                      .uses("TextMesh", &SceneTwo::textMesh)
                                      .uses("Oven_S", &SceneTwo::ovenSound)
                                      .uses("EndSound", &SceneTwo::endSound)
                                      .uses("EndParticls", &SceneTwo::endParticls)
                                      .uses("NextBtn", &SceneTwo::nextBtn)
                                      .build();
    return info;
}

void SceneTwo::start() {
    startRoutine(Arrive());
}

// The bowl comes to the counter a little after the oven button is ready, so a quick child can
// open the oven before the bowl has arrived.
TimedRoutine SceneTwo::Arrive() {
    co_await wait(0.01);
    onBtn->setEnabled(false);
    SceneObject& prop = *bowl;
    // The move waits 0.8 s and lasts 0.4 s, so the bowl settles 1.2 s after this point, while the
    // button is ready after 0.4 s.
    tweens().run(
        prop,
        TweenRequest::moveTo(kCounter.x, kCounter.y).time(0.4f).after(0.8f).easing(Ease::Spring));
    tweens().run(prop, TweenRequest::scaleTo(0.8f, 0.8f).time(0.2f).easing(Ease::Spring));
    co_await wait(0.4);
    onBtn->setEnabled(true);
    indication->setPosition({kHintX, kHintY, 0});
    GameManager& gm = GameManager::Instance(state());
    // Holds the countdown at 10 until OFFBtn_Func clears the flag; without this, update would
    // start taking time off before the oven is closed.
    gm.timerchek = true;
    gm.showtim = 10;
    setCountdownText("0" + numberText(gm.showtim));
}

void SceneTwo::ONBtn_Func() {
    onBtn->setEnabled(false);
    oven->setSprite("oven-open");
    indication->setPosition({kParkX, kParkY, 0});
    SceneObject& dragHint = *indication2;
    // The hint is placed at the low end first, then swings between y -0.82 and y 1.18 to show the
    // upward path of the drag.
    dragHint.setPosition({0.1711418f, -0.8243753f, 0});
    tweens().run(dragHint, TweenRequest::moveTo(0.17f, 1.18f)
                               .time(0.2f)
                               .easing(Ease::Linear)
                               .looping(LoopType::PingPong));
    // The bowl gets its drag script here, once the oven is open. ovenNextTouch also looks for this
    // component before it suggests carrying the bowl.
    bowl->add<Drag>();
}

void SceneTwo::OFFBtn_Func() {
    // From its next call on, update counts showtim down.
    GameManager::Instance(state()).timerchek = false;
    ovenSound->play();
    textMesh->sortingOrder = 20;
    onBtn->setEnabled(false);
    // Shrinks the bowl to nothing almost at once, so it is gone from view behind the closed door.
    // The object itself stays, because WaitForOPen and OpenTheOven still use it.
    tweens().run(*bowl, TweenRequest::scaleTo(0, 0).time(0.01f).easing(Ease::Spring));
    oven->setSprite("oven-close");
    indication->setPosition({kParkX, kParkY, 0});
    startRoutine("WaitForOPen");
}

// The oven lets itself be opened after five seconds, whatever the countdown shows: the child
// need not wait for the last digits.
TimedRoutine SceneTwo::WaitForOPen() {
    co_await wait(5);
    ToolkitButton& button = *onBtn;
    button.setEnabled(true);
    // The same button now leads to the last step. ovenNextTouch compares this string as well, to
    // tell taking out the cake from opening the oven.
    button.setActionUp("OpenTheOven");
    // The bowl is still at scale zero, so the change of picture is not seen until OpenTheOven
    // scales it up again.
    require<ToolkitSprite>(*bowl).setSprite("after-oven");
    indication->setPosition({kHintX, kHintY, 0});
}

// Shows whole seconds, cut rather than rounded: 9.98 shows as 9. When showtim passes from 1.01 to
// 0.99, the text becomes 0, the sound stops and the flag holds the countdown there. Starting from
// 10, that takes about nine seconds.
void SceneTwo::update() {
    GameManager& gm = GameManager::Instance(state());
    if (!gm.timerchek) {
        gm.showtim -= deltaTime();
        setCountdownText(std::to_string(static_cast<long>(std::trunc(gm.showtim))));
    }
    if (gm.showtim <= 1) {
        ovenSound->stop();
        gm.timerchek = true;
    }
}

void SceneTwo::OpenTheOven() {
    onBtn->setEnabled(false);
    SceneObject& prop = *bowl;
    tweens().run(prop, TweenRequest::scaleTo(0.8f, 0.8f).time(0.2f).easing(Ease::Spring));
    tweens().run(prop,
                 TweenRequest::moveTo(kCounter.x, kCounter.y).time(0.2f).easing(Ease::Spring));
    indication->setPosition({kParkX, kParkY, 0});
    oven->setSprite("oven-open");
    // The next button sets off after 0.3 s, when the bowl's 0.2 s tweens are over.
    tweens().run(
        *nextBtn,
        TweenRequest::moveTo(2.391333f, -3.086037f).time(0.1f).after(0.3f).easing(Ease::Spring));
    endSound->play();
    endParticls->play();
    // The button is ready after five seconds, but the countdown needs about nine. If the tap comes
    // at six seconds, showtim is still near 4, so the countdown and the oven sound have to be
    // ended here instead of in update.
    GameManager::Instance(state()).timerchek = true;
    ovenSound->stop();
}

void SceneTwo::NextButton() {
    startRoutine("WaitNext");
}

TimedRoutine SceneTwo::WaitNext() {
    co_await wait(0.5);
    loadScene("Scene3");
}

// myText refers to the object, not to its text mesh, so the mesh is looked up at each change.
void SceneTwo::setCountdownText(std::string text) {
    require<TextMesh>(require(myText, "myText")).text = std::move(text);
}

}  // namespace cake
