#pragma once

#include "engine/script/Script.h"

namespace cake {

// The decorating scene: the two tabs that show the dolls or the cake designs, the next button
// that comes into view once both a doll and a design are on the cake, and the hand-over of the
// decorated cake to the eating scene.
class SceneFour : public Script {
  public:
    static const ClassInfo& classInfo();

    ObjectRef dollPanel;
    ObjectRef cakepanel;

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
