#pragma once

#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/script/Script.h"
#include "engine/script/Uses.h"

namespace cake {

// A panel for grown-ups that a scene shows by making it active: the sound switch, home, one step
// back, start again, the store page and the maker's other games. It hides itself a moment after
// a tap, so the tap is seen; a change of scene follows a second after the tap.
class Paused_Menu : public Script {
  public:
    static const ClassInfo& classInfo();

    std::vector<ObjectRef> Buttons;  // switched by DisableAllButtons / EnableAllButons
    ObjectRef soundOn;               // the control that switches sound on: shown while it is off
    ObjectRef soundOff;              // the control that switches sound off: shown while it is on
    Uses<SceneObject> carriedCake;   // the decorated cake, where the eating scene has it

    void Paused_Fun() {}
    void PanelOff();
    void _delay();
    void enable_sounds();
    void Disable_sounds();
    void Home_Fun();
    void gotohome();
    void Back_Fun();
    void myBackBtn();
    void Restart_Fun();
    void myrestartBtn();
    void GoingToStore();
    void More_Page();
    void gotomorepage();
    void DisableAllButtons();
    void EnableAllButons();

  private:
    void setButtons(bool enabled);
    void dropCarriedCake();
};

}  // namespace cake
