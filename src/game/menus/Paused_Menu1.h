#pragma once

#include "engine/core/ObjectRef.h"
#include "engine/script/Script.h"
#include "engine/script/Uses.h"
#include "engine/ui/ToolkitButton.h"

namespace cake {

// The pause panel of the cooking scenes. The pause button pops the panel up and hands the taps to
// its close button; the panel's buttons go home, start the step over or show the maker's other
// games. The scene goes on underneath: pausing only covers it.
class Paused_Menu1 : public Script {
  public:
    static const ClassInfo& classInfo();

    ObjectRef pause_extra;  // shown for a few seconds each time the panel opens

    Uses<SceneObject> pBg;  // the card
    Uses<ToolkitButton> pausedMenu, pResumeX;
    Uses<SceneObject> carriedCake;  // the decorated cake, where the eating scene has it

    void update() override;
    void Paused_Fun();
    void Resume_Fun();
    TimedRoutine Home_Fun();
    TimedRoutine Restart_Fun();
    void more_game();

  private:
    void press(SceneObject& button);
    TimedRoutine hideExtraLater();
    void dropCarriedCake();
};

}  // namespace cake
