#pragma once

#include <string>
#include <vector>

#include "engine/script/Script.h"

namespace cake {

// The main menu's grown-up corner: the sound switch, the rate and exit panels with the back key,
// quitting, the links out of the game, and a second way to start playing.
class MainMenuButton : public Script {
  public:
    static const ClassInfo& classInfo();

    ObjectRef ExistPanel;  // the exit panel
    ObjectRef RateUs;      // the rate panel
    ObjectRef soundBtn;
    ObjectRef gallery;  // where the menu has one, its board takes the back key while it is up
    std::vector<ObjectRef> Buttons;  // made untouchable while a panel is open
    std::string soundOn;             // pictures of the sound button
    std::string soundOff;

    bool DialgouOpen = false;

    void awake() override;
    void update() override;

    void RateUsShow();
    void ExitPanelShow();
    void HideAllPanel();
    void DisableAllButtons();
    void EnableAllButons();
    void ExitApplication();
    void PrivacyPolicy();
    void GoingToStore();
    void MoreGames();
    void Disable_Sound();
    void Enable_Sound();
    void playgame();
    void loadnextlevel();

  private:
    void setButtons(bool enabled);
    void showSoundState(bool on);
};

}  // namespace cake
