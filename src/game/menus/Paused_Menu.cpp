#include "game/menus/Paused_Menu.h"

#include "engine/audio/AudioOutput.h"
#include "engine/core/ClassTable.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/BoxCollider3D.h"
#include "engine/services/Links.h"
#include "engine/services/Log.h"
#include "engine/services/StoredSettings.h"
#include "engine/ui/UiButton.h"
#include "game/menus/LinkIds.h"

namespace cake {

const ClassInfo& Paused_Menu::classInfo() {
    static const ClassInfo info = ClassTable<Paused_Menu>("Paused_Menu")
                                      .field("Buttons", &Paused_Menu::Buttons)
                                      .field("soundOn", &Paused_Menu::soundOn)
                                      .field("soundOff", &Paused_Menu::soundOff)
                                      .handler("Paused_Fun", &Paused_Menu::Paused_Fun)
                                      .handler("PanelOff", &Paused_Menu::PanelOff)
                                      .handler("_delay", &Paused_Menu::_delay)
                                      .handler("enable_sounds", &Paused_Menu::enable_sounds)
                                      .handler("Disable_sounds", &Paused_Menu::Disable_sounds)
                                      .handler("Home_Fun", &Paused_Menu::Home_Fun)
                                      .handler("gotohome", &Paused_Menu::gotohome)
                                      .handler("Back_Fun", &Paused_Menu::Back_Fun)
                                      .handler("myBackBtn", &Paused_Menu::myBackBtn)
                                      .handler("Restart_Fun", &Paused_Menu::Restart_Fun)
                                      .handler("myrestartBtn", &Paused_Menu::myrestartBtn)
                                      .handler("GoingToStore", &Paused_Menu::GoingToStore)
                                      .handler("More_Page", &Paused_Menu::More_Page)
                                      .handler("gotomorepage", &Paused_Menu::gotomorepage)
                                      .handler("DisableAllButtons", &Paused_Menu::DisableAllButtons)
                                      .handler("EnableAllButons", &Paused_Menu::EnableAllButons)
                                      .keeps("MainObject", &Paused_Menu::carriedCake)
                                      .build();
    return info;
}

void Paused_Menu::PanelOff() {
    log().error("cross button + resume");
    invoke("_delay", 0.2);
}

// The delayed calls keep their schedule after this: the scene change of home, back and restart
// still comes at one second.
void Paused_Menu::_delay() {
    object().setActive(false);
    settings().setInt("pause", 0);
    setTimeScale(1);
}

void Paused_Menu::enable_sounds() {
    audio().setListenerVolume(1);
    require(soundOn, "soundOn").setActive(false);
    require(soundOff, "soundOff").setActive(true);
    settings().setInt("sounds", 1);
}

void Paused_Menu::Disable_sounds() {
    audio().setListenerVolume(0);
    require(soundOn, "soundOn").setActive(true);
    require(soundOff, "soundOff").setActive(false);
    settings().setInt("sounds", 0);
}

void Paused_Menu::Home_Fun() {
    log().info("Go to the Home Screen (MainMenu)");
    invoke("_delay", 0.2);
    invoke("gotohome", 1);
}

// Going home or back leaves the decorated cake behind, as the eating scene's own home button
// does: kept, it would stay on screen over every scene that follows. Restart keeps it.
void Paused_Menu::gotohome() {
    dropCarriedCake();
    loadScene("MainMenu");
}

void Paused_Menu::dropCarriedCake() {
    if (SceneObject* cake = carriedCake.find(); cake && scene().isKept(*cake)) destroy(*cake);
}

void Paused_Menu::Back_Fun() {
    log().info("Go to the Previous Page ");
    invoke("_delay", 0.2);
    invoke("myBackBtn", 1);
}

// In the first scene of the build there is nothing before: the engine refuses the load and the
// scene stays.
void Paused_Menu::myBackBtn() {
    int previous = loadedBuildIndex() - 1;
    if (previous >= 0) dropCarriedCake();
    loadScene(previous);
}

void Paused_Menu::Restart_Fun() {
    log().info("Reload the Current Scene ");
    invoke("_delay", 0.2);
    invoke("myrestartBtn", 1);
}

void Paused_Menu::myrestartBtn() {
    loadScene(loadedBuildIndex());
}

// Written once the store is open, never for a tap that the grown-ups' gate turned back.
void Paused_Menu::GoingToStore() {
    links().open(LinkIds::ids(state()).appId,
                 whileAlive([this] { settings().setInt("RateUs", 1); }));
}

void Paused_Menu::More_Page() {
    invoke("gotomorepage", 0.5);
}

void Paused_Menu::gotomorepage() {
    links().open(LinkIds::ids(state()).moreGames);
}

void Paused_Menu::DisableAllButtons() {
    log().error("Paused_Menu: buttons off");
    setButtons(false);
}

void Paused_Menu::EnableAllButons() {
    log().error("Paused_Menu: buttons on");
    setButtons(true);
}

// Toolkit buttons are left as they are: only colliders and user-interface buttons switch.
void Paused_Menu::setButtons(bool enabled) {
    for (ObjectRef& b : Buttons) {
        SceneObject& button = require(b, "Buttons");
        if (auto* c = button.get<BoxCollider2D>()) c->setEnabled(enabled);
        if (auto* u = button.get<UiButton>()) u->setInteractable(enabled);
        if (auto* c = button.get<BoxCollider3D>()) c->setEnabled(enabled);
    }
}

}  // namespace cake
