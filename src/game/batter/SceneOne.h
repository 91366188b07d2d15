#pragma once

#include "engine/audio/SoundSource.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/script/Script.h"
#include "engine/script/Uses.h"

namespace cake {

// The batter scene: the bowl slides in, six ingredients come one at a time to be poured (the
// drag script on each calls its adding operation), the egg is cracked, the mixer is held in the
// bowl until the batter is mixed, and the next button goes on to the oven.
class SceneOne : public Script {
  public:
    static const ClassInfo& classInfo();

    ObjectRef egg_ylk;   // the yolk, shown only while the egg cracks
    ObjectRef itemsObj;  // shown for the ingredients, hidden once mixing starts

    Uses<SceneObject> bowl, cornFlour, sugar, bakingPowder, flour, milkJug, egg, eggYolk;
    Uses<SceneObject> bowlCornFlour, bowlBackigPwdr, bowlFlour, bowlEgg;  // the bowl's layers
    Uses<ParticleEmitter> cornParticls, sugarParticls, bakingParticls, flourParticls, milkParticls,
        itmEndParticls, endParticls;
    Uses<SoundSource> flourSound, milkSound, eggSound, mixerSound, endSound;
    Uses<SceneObject> mixer, mixingLayer, nextBtn;

    void start() override;

    void CornAdding();
    void SugarAdding();
    void BackingPowderAdding();
    void FlourAdding();
    void MilkAdding();
    void EggAdding();
    TimedRoutine WaitCorn();
    TimedRoutine WaitSugar();
    TimedRoutine WaitPowder();
    TimedRoutine WaitFlour();
    TimedRoutine WaitMilk();
    TimedRoutine WaitEgg();

    void MixingFunc();
    void MixingCmplt_Func();
    void NextButton();
    TimedRoutine WaitNext();

    // What tells one of the five pours from another (the egg is cracked, not poured).
    struct Pour;

  private:
    // The end of a pour: the stream and its sound stop, the bowl shows what went in, the
    // ingredient tips back and leaves, and the next one comes in for its turn.
    TimedRoutine pourEnds(Pour pour);
    TimedRoutine mixedAfter(SpriteAnimator& mixing);

    // A bowl layer grows into view.
    void showLayer(const Uses<SceneObject>& layer, float seconds = 0.2f);
    // The poured ingredient stands up again and goes.
    void tipBackAndLeave(const Uses<SceneObject>& prop, Vec2 exit);
    void bringIn(const Uses<SceneObject>& prop, Vec2 spot);
};

}  // namespace cake
