#pragma once

#include "engine/anim/SpriteAnimator.h"
#include "engine/audio/SoundSource.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/script/Script.h"
#include "engine/script/Uses.h"

namespace cake {

// The filling: the baked cake and the cream bag slide in; while the child holds the bag over the
// cake the cream layer grows by its clip, with cream particles and a squishy sound, and it pauses
// whenever the bag is off the cake. The bag's drag script calls CreamFilling on every step over
// the cake; the clip's end finishes the scene.
class SceneThree : public Script {
  public:
    static const ClassInfo& classInfo();

    Uses<SceneObject> cake, creamBag, nextBtn;
    Uses<SpriteAnimator> cakeCream;  // the cream layer, grown by its clip
    Uses<ParticleEmitter> creamParticls, creamParticls1, endParticls;
    Uses<SoundSource> fillingSound, endSound, nxtSound;

    void start() override;

    // Runs on every drag step over the cake: each step must leave a running cream undisturbed.
    void CreamFilling();
    // What the cream clip's end does. The toolkit passes the animator and the clip; nothing here
    // needs them, and our routine calls it without.
    void Filling_Func();
    void NextButton();
    TimedRoutine WaitNext();

  private:
    TimedRoutine filledAfter(SpriteAnimator& cream);
};

}  // namespace cake
