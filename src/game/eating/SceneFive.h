#pragma once

#include "engine/audio/SoundSource.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/script/Script.h"
#include "engine/script/Uses.h"

namespace cake {

// The last step: the decorated cake from the decorating scene settles in with a banner, bursts
// and praise, then the child eats it bite by bite. After ten bites the end buttons spring in:
// eat the same cake again, rate the game, or go back to the menu for a new one.
class SceneFive : public Script {
  public:
    static const ClassInfo& classInfo();

    ObjectRef plainCake;  // the decorating scene's bare cake, for a visit that brought none

    // The decorated cake, kept from the decorating scene (or served here from the bare one).
    Uses<SceneObject> mainObject;
    Uses<SceneObject> text, scene5, depthMask;
    Uses<SceneObject> homeBtn, rateBtn, replayBtn, eatAgain;  // the end buttons
    Uses<SoundSource> welldoneSound;
    Uses<ParticleEmitter> bgParticls1, bgParticls2, cakeParticls, cakeParticls1;

    void start() override;
    void update() override;

    TimedRoutine Eat_Again_Btn();
    void HomeBtn();
    TimedRoutine WaitHome();
    void ReplayBtn();
    TimedRoutine WaitReplay();
    void RateBtn();

  private:
    TimedRoutine Opening();
    void serveThePlainCakeIfNoneCame();
    void serveForEating(SceneObject& cake);
    void letTheCrumbsFall();
};

}  // namespace cake
