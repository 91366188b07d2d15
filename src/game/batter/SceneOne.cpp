#include "game/batter/SceneOne.h"

#include "engine/anim/SpriteAnimator.h"
#include "engine/anim/ToolkitSprite.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/ClassTable.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/tween/TweenSystem.h"
#include "game/batter/BatterSpots.h"
#include "game/kitchen/Drag.h"
#include "game/kitchen/HeldClip.h"

namespace cake {

namespace {
constexpr Vec2 kExitRight{5.28f, 0.73f};
constexpr Vec2 kExitLeft{-6.23f, 0.66f};
constexpr Vec2 kEggExit{4.8f, 0.38f};
}  // namespace

struct SceneOne::Pour {
    const char* stream;  // started by the adding operation
    const char* sound;   // started by the drag script as the prop tips
    bool soundStopsFirst;
    double seconds;
    const char* layer;  // what shows of it in the bowl; none where it melts into the rest
    const char* prop;
    Vec2 exit;
    const char* next;
    Vec2 nextSpot;
};

namespace {
constexpr SceneOne::Pour kCorn{.stream = "CornParticls",
                               .sound = "FlourSound",
                               .soundStopsFirst = true,
                               .seconds = 1.2,
                               .layer = "BowlCornFlour",
                               .prop = "CornFlour",
                               .exit = kExitRight,
                               .next = "Sugar",
                               .nextSpot = BatterSpots::waiting};
// Sugar melts into the corn flour: no layer of its own.
constexpr SceneOne::Pour kSugar{.stream = "SugarParticls",
                                .sound = "FlourSound",
                                .soundStopsFirst = true,
                                .seconds = 1.2,
                                .layer = nullptr,
                                .prop = "Sugar",
                                .exit = kExitRight,
                                .next = "BakingPowder",
                                .nextSpot = BatterSpots::waiting};
constexpr SceneOne::Pour kPowder{.stream = "BakingParticls",
                                 .sound = "FlourSound",
                                 .soundStopsFirst = true,
                                 .seconds = 1.2,
                                 .layer = "BowlBackigPwdr",
                                 .prop = "BakingPowder",
                                 .exit = kExitRight,
                                 .next = "Flour",
                                 .nextSpot = BatterSpots::flourWaiting};
// The flour sack lives on the left of the bowl and goes back that way.
constexpr SceneOne::Pour kFlour{.stream = "FlourParticls",
                                .sound = "FlourSound",
                                .soundStopsFirst = true,
                                .seconds = 1.2,
                                .layer = "BowlFlour",
                                .prop = "Flour",
                                .exit = kExitLeft,
                                .next = "MilkJug",
                                .nextSpot = BatterSpots::waiting};
// The milk's stream runs dry before its gurgle ends, and it leaves no layer of its own.
constexpr SceneOne::Pour kMilk{.stream = "MilkParticls",
                               .sound = "MilkSound",
                               .soundStopsFirst = false,
                               .seconds = 1.5,
                               .layer = nullptr,
                               .prop = "MilkJug",
                               .exit = kExitRight,
                               .next = "Egg",
                               .nextSpot = BatterSpots::waiting};
}  // namespace

const ClassInfo& SceneOne::classInfo() {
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
    tweens().run(
        require("Bowl"),
        TweenRequest::moveTo(-0.09914008f, -2.445455f).time(0.4f).after(0.8f).easing(Ease::Spring));
    tweens().run(require("CornFlour"),
                 TweenRequest::moveTo(BatterSpots::waiting.x, BatterSpots::waiting.y)
                     .time(0.3f)
                     .after(1.1f)
                     .easing(Ease::Spring));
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
    tweens().run(o, TweenRequest::rotateTo({0, 0, 0}).time(0.2f).easing(Ease::Linear));
    tweens().run(o,
                 TweenRequest::moveTo(exit.x, exit.y).time(0.2f).after(0.2f).easing(Ease::Linear));
}

void SceneOne::bringIn(const char* prop, Vec2 spot) {
    tweens().run(require(prop),
                 TweenRequest::moveTo(spot.x, spot.y).time(0.3f).after(1.1f).easing(Ease::Spring));
}

// --- the six ingredients ----------------------------------------------------------------------

void SceneOne::CornAdding() {
    playParticles(kCorn.stream);
    startRoutine("WaitCorn");
}
TimedRoutine SceneOne::WaitCorn() {
    return pourEnds(kCorn);
}

void SceneOne::SugarAdding() {
    playParticles(kSugar.stream);
    startRoutine("WaitSugar");
}
TimedRoutine SceneOne::WaitSugar() {
    return pourEnds(kSugar);
}

void SceneOne::BackingPowderAdding() {
    playParticles(kPowder.stream);
    startRoutine("WaitPowder");
}
TimedRoutine SceneOne::WaitPowder() {
    return pourEnds(kPowder);
}

void SceneOne::FlourAdding() {
    playParticles(kFlour.stream);
    startRoutine("WaitFlour");
}
TimedRoutine SceneOne::WaitFlour() {
    return pourEnds(kFlour);
}

// The jug's pouring clip is left to run out on its own.
void SceneOne::MilkAdding() {
    playParticles(kMilk.stream);
    require<SpriteAnimator>(require(kMilk.prop)).play();
    startRoutine("WaitMilk");
}
TimedRoutine SceneOne::WaitMilk() {
    return pourEnds(kMilk);
}

TimedRoutine SceneOne::pourEnds(Pour pour) {
    co_await wait(pour.seconds);
    if (pour.soundStopsFirst) stopSound(pour.sound);
    stopParticles(pour.stream);
    if (!pour.soundStopsFirst) stopSound(pour.sound);
    playParticles("ItmEndParticls");
    if (pour.layer) showLayer(pour.layer);
    tipBackAndLeave(pour.prop, pour.exit);
    bringIn(pour.next, pour.nextSpot);
}

void SceneOne::EggAdding() {
    startRoutine("WaitEgg");
}

TimedRoutine SceneOne::WaitEgg() {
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
    tweens().run(require("Mixer"),
                 TweenRequest::moveTo(BatterSpots::mixerRest.x, BatterSpots::mixerRest.y)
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
    mixing.setCompletionHandler(whileAlive([this] { MixingCmplt_Func(); }));
    keepHeldClipRunning(mixing, require<SoundSource>(require("MixerSound")));
    require<ToolkitSprite>(require("Mixer")).setSprite("mixer1");
}

void SceneOne::MixingCmplt_Func() {
    SceneObject& mixer = require("Mixer");
    if (auto* drag = mixer.get<Drag>()) mixer.removeComponent(*drag);
    tweens().run(mixer,
                 TweenRequest::moveTo(kEggExit.x, kEggExit.y).time(0.4f).easing(Ease::Spring));
    require("NextBtn").setPosition({BatterSpots::next.x, BatterSpots::next.y, 0});
    stopSound("MixerSound");
    playParticles("ItmEndParticls");
    require<SoundSource>(require("EndSound")).play();
    playParticles("EndParticls");
}

void SceneOne::NextButton() {
    startRoutine("WaitNext");
}

TimedRoutine SceneOne::WaitNext() {
    co_await wait(0.5);
    loadScene("Scene2");
}

}  // namespace cake
