#pragma once

#include <optional>
#include <string>

#include "engine/audio/SoundSource.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Photographer.h"
#include "engine/script/Script.h"
#include "engine/script/Uses.h"

namespace cake {

// The last step: the decorated cake from the decorating scene settles in with a banner, bursts
// and praise, then the child eats it bite by bite. After ten bites the end buttons spring in:
// eat the same cake again, rate the game, or go back to the menu for a new one.
class SceneFive : public Script {
  public:
    static const ClassInfo& classInfo();

    ObjectRef plainCake;   // the decorating scene's bare cake, for a visit that brought none
    ObjectRef photoFlash;  // the white flash of the cake's picture being taken, hidden between

    // The picture of a cake: 512 pixels high, sharp on a tablet, and its area the cake's with a
    // little of the table round it.
    static constexpr int kPictureHeight = 512;
    static constexpr float kPictureMargin = 0.1f;
    static constexpr double kFlashSeconds = 0.3;
    // The longest the picture waits for its pictures to be drawn beside the game: the cake stands
    // still from its settling (0.5 s) to the first bite (1.6 s).
    static constexpr double kMostPreparing = 0.8;

    // The decorated cake, kept from the decorating scene (or served here from the bare one).
    Uses<SceneObject> mainObject;
    Uses<SceneObject> text, scene5, depthMask;
    Uses<SceneObject> background, plate;  // the table the cake's picture shows it on
    Uses<SceneObject> homeBtn, rateBtn, replayBtn, eatAgain;  // the end buttons
    Uses<SoundSource> welldoneSound, photoSound;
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
    TimedRoutine KeepAPicture(bool bare);
    std::optional<Photographer::Shot> framing(SceneObject& cake);
    std::optional<std::string> keep(const Photographer::Shot& shot);
    TimedRoutine Flash();
    void serveThePlainCakeIfNoneCame();
    void serveForEating(SceneObject& cake);
    void letTheCrumbsFall();
};

}  // namespace cake
