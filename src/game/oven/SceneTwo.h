#pragma once

#include "engine/anim/ToolkitSprite.h"
#include "engine/audio/SoundSource.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/script/Script.h"
#include "engine/script/Uses.h"
#include "engine/ui/ToolkitButton.h"

namespace cake {

// The oven: one button opens the oven, closes it on the bowl and, once the cake has baked, opens
// it again. The sequence moves on by pointing the button's tap at the next handler; the bowl's
// drag script says when the bowl has gone in. The countdown runs on the shared cooking state.
class SceneTwo : public Script {
  public:
    static const ClassInfo& classInfo();

    ObjectRef myText;  // carries the countdown's text mesh

    Uses<ToolkitButton> onBtn;  // opens, closes and opens again: its tap moves the sequence on
    Uses<ToolkitSprite> oven;
    Uses<SceneObject> bowl, indication, indication2, nextBtn;
    Uses<TextMesh> textMesh;
    Uses<SoundSource> ovenSound, endSound;
    Uses<ParticleEmitter> endParticls;

    void start() override;
    void update() override;

    void ONBtn_Func();
    void OFFBtn_Func();
    TimedRoutine WaitForOPen();
    void OpenTheOven();
    void NextButton();
    TimedRoutine WaitNext();

  private:
    TimedRoutine Arrive();
    void setCountdownText(std::string text);
};

}  // namespace cake
