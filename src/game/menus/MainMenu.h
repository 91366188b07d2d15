#pragma once

#include "engine/particles/ParticleEmitter.h"
#include "engine/script/Script.h"
#include "engine/script/Uses.h"

namespace cake {

// The main menu's greeting: the title and the girl slide in, the buttons pop up, the sparkles
// start, and the title keeps gently pulsing. Also the play and privacy buttons.
class MainMenu : public Script {
  public:
    static const ClassInfo& classInfo();

    Uses<SceneObject> text, girl, playBtn, privacyBtn;
    Uses<ParticleEmitter> bgParticls1, bgParticls2, cakeParticls, cakeParticls1;

    void start() override;
    void TextEffect();
    void PlayButton();
    TimedRoutine WaitPlay();
    void PrivacyButton();

  private:
    // The title's pulse, once the slide has come to its end.
    TimedRoutine pulseAfter(Wait slide);
};

}  // namespace cake
