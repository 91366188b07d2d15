#pragma once

#include "engine/audio/SoundSource.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/script/Script.h"
#include "engine/script/Uses.h"
#include "engine/ui/ToolkitButton.h"

namespace cake {

// The decorating scene: the two tabs that show the dolls or the cake designs, the next button
// that comes into view once both a doll and a design are on the cake, and the hand-over of the
// decorated cake to the eating scene.
class SceneFour : public Script {
  public:
    static const ClassInfo& classInfo();

    ObjectRef dollPanel;
    ObjectRef cakepanel;

    Uses<SceneObject> nextBtn, dollsCollect, cakesCollect;
    Uses<SceneObject> mainObject;  // the cake being decorated, handed on to the eating scene
    Uses<SoundSource> nxtSound, endSound;
    Uses<ParticleEmitter> endParticls;
    Uses<SceneObject> pBg, panel;  // the pause card, and what it sets aside
    Uses<ToolkitButton> pausedMenu, pResumeX;

    void awake() override;
    void start() override;
    void update() override;
    void DollButton();
    void CakeButton();
    void NextButton();
    TimedRoutine WaitNext();
    void Paused_Fun();
};

}  // namespace cake
