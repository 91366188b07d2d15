#pragma once

#include "engine/script/Script.h"

namespace cake {

// The batter scene: the bowl slides in, six ingredients come one at a time to be poured (the
// drag script on each calls its adding operation), the egg is cracked, the mixer is held in the
// bowl until the batter is mixed, and the next button goes on to the oven.
class SceneOne : public Script {
  public:
    static const ClassInfo& classInfo();

    ObjectRef egg_ylk;   // the yolk, shown only while the egg cracks
    ObjectRef itemsObj;  // shown for the ingredients, hidden once mixing starts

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

    void playParticles(const char* name);
    void stopParticles(const char* name);
    void stopSound(const char* name);
    // A bowl layer grows into view.
    void showLayer(const char* name, float seconds = 0.2f);
    // The poured ingredient stands up again and goes.
    void tipBackAndLeave(const char* prop, Vec2 exit);
    void bringIn(const char* prop, Vec2 spot);
};

}  // namespace cake
