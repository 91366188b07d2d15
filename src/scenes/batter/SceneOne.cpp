/*
 * Runs the batter scene as a chain: an ingredient's handler starts a timed routine, which waits,
 * ends the pouring effects, sends the prop away and slides in the next one. The chain goes corn
 * flour, sugar, baking powder, flour, milk, egg and then the mixer. Working the mixer plays one
 * mixing clip, whose completion brings the next button, and that button loads the following scene.
 * The order lives only in which prop each routine brings in, so adding or moving an ingredient
 * means changing the routine before it too.
 */
#include "scenes/batter/SceneOne.h"

#include "platform/anim/SpriteAnimator.h"
#include "platform/anim/ToolkitSprite.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/ClassTable.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/tween/TweenSystem.h"
#include "scenes/Drag.h"

namespace cake {

namespace {
constexpr Vec2 kWaitingSpot{2.145856f, 0.38f};
constexpr Vec2 kFlourWaitingSpot{-1.93f, 0.66f};
constexpr Vec2 kExitRight{5.28f, 0.73f};
constexpr Vec2 kExitLeft{-6.23f, 0.66f};
// Also the mixer's way out once mixing completes, so changing it moves both.
constexpr Vec2 kEggExit{4.8f, 0.38f};
constexpr Vec2 kMixerRest{1.29f, 0.3142167f};
}  // namespace

const ClassInfo& SceneOne::classInfo() {
    // Built once, on the first call. The routine names must match the strings given to
    // startRoutine, and a name newly passed to require belongs in the looksUp list. Spellings such
    // as BowlBackigPwdr must agree with the calls below.
    static const ClassInfo info =
        ClassTable<SceneOne>("SceneOne")
            .field("egg_ylk", &SceneOne::egg_ylk)
            .field("itemsObj", &SceneOne::itemsObj)
            .handler("CornAdding", &SceneOne::CornAdding)
            .handler("SugarAdding", &SceneOne::SugarAdding)
            .handler("BackingPowderAdding", &SceneOne::BackingPowderAdding)
            .handler("FlourAdding", &SceneOne::FlourAdding)
            .handler("MilkAdding", &SceneOne::MilkAdding)
            .handler("EggAdding", &SceneOne::EggAdding)
            .routine("WaitCorn", &SceneOne::WaitCorn)
            .routine("WaitSugar", &SceneOne::WaitSugar)
            .routine("WaitPowder", &SceneOne::WaitPowder)
            .routine("WaitFlour", &SceneOne::WaitFlour)
            .routine("WaitMilk", &SceneOne::WaitMilk)
            .routine("WaitEgg", &SceneOne::WaitEgg)
            .handler("MixingFunc", &SceneOne::MixingFunc)
            .handler("MixingCmplt_Func", &SceneOne::MixingCmplt_Func)
            .handler("NextButton", &SceneOne::NextButton)
            .routine("WaitNext", &SceneOne::WaitNext)
            .looksUp({"Bowl",
                      "CornFlour",
                      "Sugar",
                      "BakingPowder",
                      "Flour",
                      "MilkJug",
                      "Egg",
                      "Egg_Yolk",
                      "BowlCornFlour",
                      "BowlBackigPwdr",
                      "BowlFlour",
                      "BowlEgg",
                      "CornParticls",
                      "SugarParticls",
                      "BakingParticls",
                      "FlourParticls",
                      "MilkParticls",
                      "ItmEndParticls",
                      "FlourSound",
                      "MilkSound",
                      "EggSound",
                      "Mixer",
                      "MixingLayer",
                      "MixerSound",
                      "EndParticls",
                      "EndSound",
                      "NextBtn",
                      "BtnSound"})
            .build();
    return info;
}

void SceneOne::start() {
    // The bowl lands at 0.8 + 0.4 = 1.2 seconds and the corn flour sets off at 1.1, so the two
    // moves overlap by 0.1 second.
    tweens().run(
        require("Bowl"),
        TweenRequest::moveTo(-0.09914008f, -2.445455f).time(0.4f).after(0.8f).easing(Ease::Spring));
    tweens().run(require("CornFlour"), TweenRequest::moveTo(kWaitingSpot.x, kWaitingSpot.y)
                                           .time(0.3f)
                                           .after(1.1f)
                                           .easing(Ease::Spring));
    // The yolk stays off until WaitEgg shows it; itemsObj stays on until MixingFunc turns it off.
    require(egg_ylk, "egg_ylk").setActive(false);
    require(itemsObj, "itemsObj").setActive(true);
}

// --- helpers ----------------------------------------------------------------------------------

void SceneOne::playParticles(const char* name) {
    require<ParticleEmitter>(require(name)).play();
}
void SceneOne::stopParticles(const char* name) {
    require<ParticleEmitter>(require(name)).stop();
}
void SceneOne::stopSound(const char* name) {
    require<SoundSource>(require(name)).stop();
}

void SceneOne::showLayer(const char* name, float seconds) {
    tweens().run(require(name), TweenRequest::scaleTo(1, 1).time(seconds).easing(Ease::Spring));
}

void SceneOne::tipBackAndLeave(const char* prop, Vec2 exit) {
    SceneObject& o = require(prop);
    // The two tweens follow each other through the delay: upright from 0 to 0.2 seconds, then out
    // from 0.2 to 0.4. Without the delay the prop would slide off while still tilted.
    tweens().run(o, TweenRequest::rotateTo({0, 0, 0}).time(0.2f).easing(Ease::Linear));
    tweens().run(o,
                 TweenRequest::moveTo(exit.x, exit.y).time(0.2f).after(0.2f).easing(Ease::Linear));
}

// Called together with tipBackAndLeave, whose prop is gone at 0.4 seconds; the 1.1 second delay
// leaves a pause of 0.7 second before the next prop moves, and it arrives at 1.4.
void SceneOne::bringIn(const char* prop, Vec2 spot) {
    tweens().run(require(prop),
                 TweenRequest::moveTo(spot.x, spot.y).time(0.3f).after(1.1f).easing(Ease::Spring));
}

// --- the six ingredients ----------------------------------------------------------------------

void SceneOne::CornAdding() {
    playParticles("CornParticls");
    startRoutine("WaitCorn");
}

TimedRoutine SceneOne::WaitCorn() {
    // From the handler to the sugar's arrival takes 1.2 + 1.1 + 0.3 = 2.6 seconds. The sugar,
    // baking powder and flour routines keep the same timing.
    co_await wait(1.2);
    // One sound object serves all four dry ingredients, so it has to be silent before the next of
    // them is poured.
    stopSound("FlourSound");
    stopParticles("CornParticls");
    playParticles("ItmEndParticls");
    showLayer("BowlCornFlour");
    tipBackAndLeave("CornFlour", kExitRight);
    bringIn("Sugar", kWaitingSpot);
}

void SceneOne::SugarAdding() {
    playParticles("SugarParticls");
    startRoutine("WaitSugar");
}

// Sugar melts into the corn flour: no layer of its own.
TimedRoutine SceneOne::WaitSugar() {
    co_await wait(1.2);
    stopSound("FlourSound");
    stopParticles("SugarParticls");
    playParticles("ItmEndParticls");
    tipBackAndLeave("Sugar", kExitRight);
    bringIn("BakingPowder", kWaitingSpot);
}

void SceneOne::BackingPowderAdding() {
    playParticles("BakingParticls");
    startRoutine("WaitPowder");
}

TimedRoutine SceneOne::WaitPowder() {
    co_await wait(1.2);
    stopSound("FlourSound");
    stopParticles("BakingParticls");
    playParticles("ItmEndParticls");
    showLayer("BowlBackigPwdr");
    tipBackAndLeave("BakingPowder", kExitRight);
    // The flour waits on the left, so it takes its own spot instead of the shared one.
    bringIn("Flour", kFlourWaitingSpot);
}

void SceneOne::FlourAdding() {
    playParticles("FlourParticls");
    startRoutine("WaitFlour");
}

// The flour sack lives on the left of the bowl and goes back that way.
TimedRoutine SceneOne::WaitFlour() {
    co_await wait(1.2);
    stopSound("FlourSound");
    stopParticles("FlourParticls");
    playParticles("ItmEndParticls");
    showLayer("BowlFlour");
    tipBackAndLeave("Flour", kExitLeft);
    bringIn("MilkJug", kWaitingSpot);
}

// The jug's pouring clip is left to run out on its own.
void SceneOne::MilkAdding() {
    playParticles("MilkParticls");
    require<SpriteAnimator>(require("MilkJug")).play();
    startRoutine("WaitMilk");
}

TimedRoutine SceneOne::WaitMilk() {
    // Milk pours 0.3 second longer than the dry ingredients, so the egg arrives at 1.5 + 1.4 = 2.9
    // seconds. Like sugar, milk raises no layer in the bowl.
    co_await wait(1.5);
    stopParticles("MilkParticls");
    stopSound("MilkSound");
    playParticles("ItmEndParticls");
    tipBackAndLeave("MilkJug", kExitRight);
    bringIn("Egg", kWaitingSpot);
}

void SceneOne::EggAdding() {
    startRoutine("WaitEgg");
}

TimedRoutine SceneOne::WaitEgg() {
    // Counted from EggAdding: the sprite changes and the yolk drops at 0.2 seconds, the yolk lands
    // at 0.4 and is hidden at 0.5, and the egg leaves at 0.7. Cutting the second wait below the
    // yolk's 0.2 second move would hide it in mid-fall.
    co_await wait(0.2);
    require<ToolkitSprite>(require("Egg")).setSprite("egg-3");
    require(egg_ylk, "egg_ylk").setActive(true);
    tweens().run(require("Egg_Yolk"),
                 TweenRequest::moveTo(0.03f, -1.72f).time(0.2f).easing(Ease::Linear));
    co_await wait(0.3);
    stopSound("EggSound");
    showLayer("BowlEgg", 0.1f);
    playParticles("ItmEndParticls");
    require(egg_ylk, "egg_ylk").setActive(false);
    co_await wait(0.2);
    tweens().run(require("Egg"),
                 TweenRequest::moveTo(kEggExit.x, kEggExit.y).time(0.4f).easing(Ease::Spring));
    // Sets off 0.2 second after the egg does, and both moves end together at 0.4.
    tweens().run(require("Mixer"), TweenRequest::moveTo(kMixerRest.x, kMixerRest.y)
                                       .time(0.2f)
                                       .after(0.2f)
                                       .easing(Ease::Linear));
}

// --- mixing and on to the oven ----------------------------------------------------------------

// Called on every frame the mixer is held in the bowl: every step is safe to repeat.
void SceneOne::MixingFunc() {
    require(itemsObj, "itemsObj").setActive(false);
    SceneObject& layer = require("MixingLayer");
    tweens().run(layer, TweenRequest::scaleTo(1, 1).time(0.1f).easing(Ease::Spring));
    auto& mixing = require<SpriteAnimator>(layer);
    // Set before the clip is started so its end cannot be missed. The lambda holds a bare this,
    // which is why it goes through whileAlive.
    mixing.setCompletionHandler(whileAlive([this] { MixingCmplt_Func(); }));
    auto& sound = require<SoundSource>(require("MixerSound"));
    // A paused clip is resumed, otherwise play is called. Both branches ask isPlaying first, so
    // repeated calls do not restart the mixer sound.
    if (mixing.isPaused()) {
        if (!sound.isPlaying()) sound.play();
        mixing.resume();
    } else {
        mixing.play();
        if (!sound.isPlaying()) sound.play();
    }
    require<ToolkitSprite>(require("Mixer")).setSprite("mixer1");
}

void SceneOne::MixingCmplt_Func() {
    SceneObject& mixer = require("Mixer");
    // Taken off before the move out, so dragging no longer competes with the tween. A mixer
    // without a Drag just skips this.
    if (auto* drag = mixer.get<Drag>()) mixer.removeComponent(*drag);
    tweens().run(mixer,
                 TweenRequest::moveTo(kEggExit.x, kEggExit.y).time(0.4f).easing(Ease::Spring));
    // Set directly rather than tweened: the button is in place at once.
    require("NextBtn").setPosition({2.48f, -2.95f, 0});
    stopSound("MixerSound");
    playParticles("ItmEndParticls");
    require<SoundSource>(require("EndSound")).play();
    playParticles("EndParticls");
}

void SceneOne::NextButton() {
    startRoutine("WaitNext");
}

// The click is asked for after the load; the load only happens at the end of this frame.
TimedRoutine SceneOne::WaitNext() {
    co_await wait(0.5);
    loadScene("Scene2");
    require<SoundSource>(require("BtnSound")).play();
}

}  // namespace cake
