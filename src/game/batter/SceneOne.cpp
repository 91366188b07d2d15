/*
 * Runs the batter scene as a chain in which the end of each step brings in the prop for the next.
 * An adding handler starts a particle stream and a routine; after a wait the routine stops the
 * stream and its sound, sends the prop away and slides in the following one, all as told by one
 * Pour record per ingredient. The egg has a routine of its own, which ends by bringing in the
 * mixer. Holding the mixer runs the mixing clip, and the end of that clip puts the next button in
 * place.
 */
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
// Also where the mixer goes once the batter is mixed.
constexpr Vec2 kEggExit{4.8f, 0.38f};
}  // namespace

// The fields point at members of SceneOne, not at objects, so the records can be compile-time
// constants; each is applied to the running scene with this->*.
struct SceneOne::Pour {
    Uses<ParticleEmitter> SceneOne::*stream;  // started by the adding operation
    Uses<SoundSource> SceneOne::*sound;       // started by the drag script as the prop tips
    // Sets only which of the two stops comes first; there is no wait between them.
    bool soundStopsFirst;
    // Counted from the adding operation, which starts the stream and the routine together.
    double seconds;
    // What shows of it in the bowl; none where it melts into the rest.
    Uses<SceneObject> SceneOne::*layer;
    Uses<SceneObject> SceneOne::*prop;
    Vec2 exit;
    // The prop whose turn comes after this one; it is brought in as this one leaves.
    Uses<SceneObject> SceneOne::*next;
    Vec2 nextSpot;
};

namespace {
// Together the records spell out the recipe: each one's `next` is the `prop` of the record after
// it, and the milk's is the egg. A new ingredient has to be linked in between its neighbours here
// and put at the same place in kIngredients in BatterGuide.cpp.
constexpr SceneOne::Pour kCorn{.stream = &SceneOne::cornParticls,
                               .sound = &SceneOne::flourSound,
                               .soundStopsFirst = true,
                               .seconds = 1.2,
                               .layer = &SceneOne::bowlCornFlour,
                               .prop = &SceneOne::cornFlour,
                               .exit = kExitRight,
                               .next = &SceneOne::sugar,
                               .nextSpot = BatterSpots::waiting};
// Sugar melts into the corn flour: no layer of its own.
constexpr SceneOne::Pour kSugar{.stream = &SceneOne::sugarParticls,
                                .sound = &SceneOne::flourSound,
                                .soundStopsFirst = true,
                                .seconds = 1.2,
                                .layer = nullptr,
                                .prop = &SceneOne::sugar,
                                .exit = kExitRight,
                                .next = &SceneOne::bakingPowder,
                                .nextSpot = BatterSpots::waiting};
// The one record whose `nextSpot` is flourWaiting: the flour stands at x -1.93, while the other
// props come in to x 2.145856.
constexpr SceneOne::Pour kPowder{.stream = &SceneOne::bakingParticls,
                                 .sound = &SceneOne::flourSound,
                                 .soundStopsFirst = true,
                                 .seconds = 1.2,
                                 .layer = &SceneOne::bowlBackigPwdr,
                                 .prop = &SceneOne::bakingPowder,
                                 .exit = kExitRight,
                                 .next = &SceneOne::flour,
                                 .nextSpot = BatterSpots::flourWaiting};
// The flour sack lives on the left of the bowl and goes back that way.
constexpr SceneOne::Pour kFlour{.stream = &SceneOne::flourParticls,
                                .sound = &SceneOne::flourSound,
                                .soundStopsFirst = true,
                                .seconds = 1.2,
                                .layer = &SceneOne::bowlFlour,
                                .prop = &SceneOne::flour,
                                .exit = kExitLeft,
                                .next = &SceneOne::milkJug,
                                .nextSpot = BatterSpots::waiting};
// The milk's stream runs dry before its gurgle ends, and it leaves no layer of its own.
constexpr SceneOne::Pour kMilk{.stream = &SceneOne::milkParticls,
                               .sound = &SceneOne::milkSound,
                               .soundStopsFirst = false,
                               .seconds = 1.5,
                               .layer = nullptr,
                               .prop = &SceneOne::milkJug,
                               .exit = kExitRight,
                               .next = &SceneOne::egg,
                               .nextSpot = BatterSpots::waiting};
}  // namespace

// The table is built on the first call and kept from then on, so the returned reference stays
// valid. The routine names are the strings startRoutine is given further down, so the two
// spellings must change together. BatterGuide.cpp looks up several of the same objects by name,
// such as "Mixer", "MixingLayer" and "NextBtn", and has to follow a renaming too.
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
            .uses("Bowl", &SceneOne::bowl)
            .uses("CornFlour", &SceneOne::cornFlour)
            .uses("Sugar", &SceneOne::sugar)
            .uses("BakingPowder", &SceneOne::bakingPowder)
            .uses("Flour", &SceneOne::flour)
            .uses("MilkJug", &SceneOne::milkJug)
            .uses("Egg", &SceneOne::egg)
            .uses("Egg_Yolk", &SceneOne::eggYolk)
            .uses("BowlCornFlour", &SceneOne::bowlCornFlour)
            .uses("BowlBackigPwdr", &SceneOne::bowlBackigPwdr)
            .uses("BowlFlour", &SceneOne::bowlFlour)
            .uses("BowlEgg", &SceneOne::bowlEgg)
            .uses("CornParticls", &SceneOne::cornParticls)
            .uses("SugarParticls", &SceneOne::sugarParticls)
            .uses("BakingParticls", &SceneOne::bakingParticls)
            .uses("FlourParticls", &SceneOne::flourParticls)
            .uses("MilkParticls", &SceneOne::milkParticls)
            .uses("ItmEndParticls", &SceneOne::itmEndParticls)
            .uses("FlourSound", &SceneOne::flourSound)
            .uses("MilkSound", &SceneOne::milkSound)
            .uses("EggSound", &SceneOne::eggSound)
            .uses("Mixer", &SceneOne::mixer)
            .uses("MixingLayer", &SceneOne::mixingLayer)
            .uses("MixerSound", &SceneOne::mixerSound)
            .uses("EndParticls", &SceneOne::endParticls)
            .uses("EndSound", &SceneOne::endSound)
            .uses("NextBtn", &SceneOne::nextBtn)
            .build();
    return info;
}

void SceneOne::start() {
    tweens().run(
        *bowl,
        TweenRequest::moveTo(-0.09914008f, -2.445455f).time(0.4f).after(0.8f).easing(Ease::Spring));
    tweens().run(*cornFlour, TweenRequest::moveTo(BatterSpots::waiting.x, BatterSpots::waiting.y)
                                 .time(0.3f)
                                 .after(1.1f)
                                 .easing(Ease::Spring));
    require(egg_ylk, "egg_ylk").setActive(false);
    require(itemsObj, "itemsObj").setActive(true);
}

// --- helpers ----------------------------------------------------------------------------------

void SceneOne::showLayer(const Uses<SceneObject>& layer, float seconds) {
    // Only the scale is changed, so a layer has to start out smaller than full size for its
    // growing to be seen.
    tweens().run(*layer, TweenRequest::scaleTo(1, 1).time(seconds).easing(Ease::Spring));
}

void SceneOne::tipBackAndLeave(const Uses<SceneObject>& prop, Vec2 exit) {
    SceneObject& o = *prop;
    tweens().run(o, TweenRequest::rotateTo({0, 0, 0}).time(0.2f).easing(Ease::Linear));
    // Delayed by the length of the turn above, so the prop is upright at 0.2 seconds and starts to
    // leave only then, arriving at 0.4. A longer turn needs a longer delay here.
    tweens().run(o,
                 TweenRequest::moveTo(exit.x, exit.y).time(0.2f).after(0.2f).easing(Ease::Linear));
}

// The prop that leaves is away 0.4 seconds after the pour ends, well before this one sets off at
// 1.1; it arrives at 1.4. The demo robot touches it only once it stands within 0.01 of its spot,
// so `spot` must be the one BatterGuide.cpp lists for that prop.
void SceneOne::bringIn(const Uses<SceneObject>& prop, Vec2 spot) {
    tweens().run(*prop,
                 TweenRequest::moveTo(spot.x, spot.y).time(0.3f).after(1.1f).easing(Ease::Spring));
}

// --- the six ingredients ----------------------------------------------------------------------

void SceneOne::CornAdding() {
    (this->*kCorn.stream)->play();
    startRoutine("WaitCorn");
}
// Not a coroutine itself: it hands back the one pourEnds makes. It exists so that the pour can be
// started by a name, without arguments; the other four pours do the same.
TimedRoutine SceneOne::WaitCorn() {
    return pourEnds(kCorn);
}

void SceneOne::SugarAdding() {
    (this->*kSugar.stream)->play();
    startRoutine("WaitSugar");
}
TimedRoutine SceneOne::WaitSugar() {
    return pourEnds(kSugar);
}

void SceneOne::BackingPowderAdding() {
    (this->*kPowder.stream)->play();
    startRoutine("WaitPowder");
}
TimedRoutine SceneOne::WaitPowder() {
    return pourEnds(kPowder);
}

void SceneOne::FlourAdding() {
    (this->*kFlour.stream)->play();
    startRoutine("WaitFlour");
}
TimedRoutine SceneOne::WaitFlour() {
    return pourEnds(kFlour);
}

// The jug's pouring clip is left to run out on its own.
void SceneOne::MilkAdding() {
    (this->*kMilk.stream)->play();
    // The jug is the one poured prop whose adding operation also starts a clip on the prop itself.
    require<SpriteAnimator>(*(this->*kMilk.prop)).play();
    startRoutine("WaitMilk");
}
TimedRoutine SceneOne::WaitMilk() {
    return pourEnds(kMilk);
}

// The record is taken by value, so the routine keeps its own copy across the wait. For the corn
// flour: at 1.2 seconds the flour sound and then the stream stop, the BowlCornFlour layer grows
// and the prop tips back, to be gone at 1.6; the sugar sets off at 2.3 and stands ready at 2.6.
TimedRoutine SceneOne::pourEnds(Pour pour) {
    co_await wait(pour.seconds);
    if (pour.soundStopsFirst) (this->*pour.sound)->stop();
    (this->*pour.stream)->stop();
    if (!pour.soundStopsFirst) (this->*pour.sound)->stop();
    itmEndParticls->play();
    // Null for the sugar and the milk; applying a null member pointer would be undefined
    // behaviour, so the test has to stay.
    if (pour.layer) showLayer(this->*pour.layer);
    tipBackAndLeave(this->*pour.prop, pour.exit);
    bringIn(this->*pour.next, pour.nextSpot);
}

void SceneOne::EggAdding() {
    startRoutine("WaitEgg");
}

// Times from the start of the routine: at 0.2 seconds the egg's sprite changes and the yolk falls,
// landing at 0.4. At 0.5 the sound stops, the bowl's egg layer starts to grow and the yolk is
// hidden. At 0.7 the egg leaves, and the mixer moves in from 0.9 to 1.1.
TimedRoutine SceneOne::WaitEgg() {
    co_await wait(0.2);
    require<ToolkitSprite>(*egg).setSprite("egg-3");
    require(egg_ylk, "egg_ylk").setActive(true);
    tweens().run(*eggYolk, TweenRequest::moveTo(0.03f, -1.72f).time(0.2f).easing(Ease::Linear));
    // Longer than the yolk's 0.2 second fall, so it has landed before it is hidden below.
    co_await wait(0.3);
    eggSound->stop();
    showLayer(bowlEgg, 0.1f);
    itmEndParticls->play();
    require(egg_ylk, "egg_ylk").setActive(false);
    co_await wait(0.2);
    tweens().run(*egg,
                 TweenRequest::moveTo(kEggExit.x, kEggExit.y).time(0.4f).easing(Ease::Spring));
    // The delay starts the mixer halfway through the egg's 0.4 second exit. It must come to rest
    // at mixerRest, where the robot's guide waits for it.
    tweens().run(*mixer, TweenRequest::moveTo(BatterSpots::mixerRest.x, BatterSpots::mixerRest.y)
                             .time(0.2f)
                             .after(0.2f)
                             .easing(Ease::Linear));
}

// --- mixing and on to the oven ----------------------------------------------------------------

// Called on every frame the mixer is held in the bowl: every step is safe to repeat.
void SceneOne::MixingFunc() {
    require(itemsObj, "itemsObj").setActive(false);
    SceneObject& layer = *mixingLayer;
    tweens().run(layer, TweenRequest::scaleTo(1, 1).time(0.1f).easing(Ease::Spring));
    auto& mixing = require<SpriteAnimator>(layer);
    // Read before the call below, which can set the clip going and so change the answer.
    bool starting = !mixing.isPlaying();
    keepHeldClipRunning(mixing, *mixerSound);
    // Without this test each frame of the hold would start one more waiting routine, and each of
    // them would finish the mixing again at the clip's end.
    if (starting) startRoutine(mixedAfter(mixing));
    require<ToolkitSprite>(*mixer).setSprite("mixer1");
}

// However many holds the clip takes to play through, the batter is mixed at its end.
TimedRoutine SceneOne::mixedAfter(SpriteAnimator& mixing) {
    // The routine holds a reference to the animator, which must therefore outlive the wait. On
    // false it ends without touching the scene, and the mixer keeps its Drag.
    bool mixed = co_await clipEnds(mixing);
    if (mixed) MixingCmplt_Func();
}

void SceneOne::MixingCmplt_Func() {
    SceneObject& used = *mixer;
    // With its Drag gone the mixer can no longer be dragged away from its exit, and
    // batterNextTouch takes the mixing for done and goes on to the next button. The test lets a
    // repeated call pass.
    if (auto* drag = used.get<Drag>()) used.removeComponent(*drag);
    tweens().run(used,
                 TweenRequest::moveTo(kEggExit.x, kEggExit.y).time(0.4f).easing(Ease::Spring));
    // Placed outright and not by a tween, so the robot's guide finds the button at its spot at
    // once and can offer the tap.
    nextBtn->setPosition({BatterSpots::next.x, BatterSpots::next.y, 0});
    mixerSound->stop();
    itmEndParticls->play();
    endSound->play();
    endParticls->play();
}

void SceneOne::NextButton() {
    startRoutine("WaitNext");
}

// The scene stays up for half a second after the tap. Loading comes last, so nothing in the
// routine depends on this scene afterwards.
TimedRoutine SceneOne::WaitNext() {
    co_await wait(0.5);
    loadScene("Scene2");
}

}  // namespace cake
