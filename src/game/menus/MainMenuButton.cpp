/*
 * Runs the menu's sound switch, its rate and exit panels, and its ways out. The back key is
 * handled in update, which offers it to the gallery first, then closes an open panel, and only
 * then opens one. DialgouOpen tells whether a panel is up, while the stored "escbtn" marks one
 * that the back key opened. Opening a panel switches the listed buttons off and HideAllPanel
 * switches them on again. The sound state lives in the stored "sounds" value, read in awake and
 * written on each switch.
 */
#include "game/menus/MainMenuButton.h"

#include "engine/audio/AudioOutput.h"
#include "engine/core/ClassTable.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/BoxCollider3D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/BuildSettings.h"
#include "engine/services/Links.h"
#include "engine/services/Log.h"
#include "engine/services/StoredSettings.h"
#include "engine/ui/ToolkitButton.h"
#include "engine/ui/UiButton.h"
#include "game/gallery/Gallery.h"
#include "game/menus/LinkIds.h"

namespace cake {

const ClassInfo& MainMenuButton::classInfo() {
    // The sound handlers and loadnextlevel are also called by these strings further down, so a
    // renamed entry must be changed in both places.
    static const ClassInfo info =
        ClassTable<MainMenuButton>("MainMenuButton")
            .field("ExistPanel", &MainMenuButton::ExistPanel)
            .field("RateUs", &MainMenuButton::RateUs)
            .field("soundBtn", &MainMenuButton::soundBtn)
            .field("Gallery", &MainMenuButton::gallery)
            .field("Buttons", &MainMenuButton::Buttons)
            .image("soundOn", &MainMenuButton::soundOn)
            .image("soundOff", &MainMenuButton::soundOff)
            .handler("RateUsShow", &MainMenuButton::RateUsShow)
            .handler("ExitPanelShow", &MainMenuButton::ExitPanelShow)
            .handler("HideAllPanel", &MainMenuButton::HideAllPanel)
            .handler("DisableAllButtons", &MainMenuButton::DisableAllButtons)
            .handler("EnableAllButons", &MainMenuButton::EnableAllButons)
            .handler("ExitApplication", &MainMenuButton::ExitApplication)
            .handler("PrivacyPolicy", &MainMenuButton::PrivacyPolicy)
            .handler("GoingToStore", &MainMenuButton::GoingToStore)
            .handler("MoreGames", &MainMenuButton::MoreGames)
            .handler("Disable_Sound", &MainMenuButton::Disable_Sound)
            .handler("Enable_Sound", &MainMenuButton::Enable_Sound)
            .handler("playgame", &MainMenuButton::playgame)
            .handler("loadnextlevel", &MainMenuButton::loadnextlevel)
            .build();
    return info;
}

// The sound switch shows what is stored; a value that is neither leaves the scene's own state.
void MainMenuButton::awake() {
    int sounds = settings().getInt("sounds");
    if (sounds == 0) {
        require<SpriteRenderer>(require(soundBtn, "soundBtn")).image = soundOff;
        audio().setListenerVolume(0);
        // The button's action is the opposite of the state shown: while sound is off, a tap must
        // call Enable_Sound.
        require<ToolkitButton>(*soundBtn).setActionUp("Enable_Sound");
    } else if (sounds == 1) {
        require<ToolkitButton>(require(soundBtn, "soundBtn")).setActionUp("Disable_Sound");
        require<SpriteRenderer>(*soundBtn).image = soundOn;
        audio().setListenerVolume(1);
    }
}

void MainMenuButton::update() {
    if (!input().backReleased()) return;
    // A board that reports the key as used ends the step here, so one press never closes the
    // gallery and opens a panel too.
    if (gallery)
        if (auto* board = gallery->get<Gallery>(); board && board->back()) return;
    // Comes before the scene check, so an open panel can be closed whatever the build index.
    if (DialgouOpen) {
        settings().setInt("escbtn", 0);
        HideAllPanel();
        return;
    }
    if (loadedBuildIndex() != 1) return;
    // HideAllPanel itself leaves the mark alone. Back opens a panel and sets 1, the panel's own
    // control hides it, the next back resets the mark to 0, and the one after that opens a panel
    // again.
    if (settings().getInt("escbtn") != 0) {
        // A panel was closed by its own control: this press only clears the mark.
        settings().setInt("escbtn", 0);
        HideAllPanel();
        return;
    }
    settings().setInt("escbtn", 1);
    // Once GoingToStore has stored 1, the back key brings the exit panel instead of the rate
    // panel.
    if (settings().getInt("RateUs") != 0)
        ExitPanelShow();
    else
        RateUsShow();
}

void MainMenuButton::RateUsShow() {
    DialgouOpen = true;
    DisableAllButtons();
    // Each show method hides the other panel, so going straight from one to the other never leaves
    // both up.
    require(ExistPanel, "ExistPanel").setActive(false);
    require(RateUs, "RateUs").setActive(true);
}

void MainMenuButton::ExitPanelShow() {
    DialgouOpen = true;
    DisableAllButtons();
    require(ExistPanel, "ExistPanel").setActive(true);
    require(RateUs, "RateUs").setActive(false);
}

void MainMenuButton::HideAllPanel() {
    DialgouOpen = false;
    EnableAllButons();
    require(ExistPanel, "ExistPanel").setActive(false);
    require(RateUs, "RateUs").setActive(false);
}

void MainMenuButton::DisableAllButtons() {
    setButtons(false);
}
void MainMenuButton::EnableAllButons() {
    setButtons(true);
}

// A button may carry several of these components or just one; those it lacks are skipped.
// Switching all four kinds keeps a button from still answering through another component.
void MainMenuButton::setButtons(bool enabled) {
    for (const ObjectRef& b : Buttons) {
        SceneObject& button = require(b, "Buttons");
        if (auto* c = button.get<BoxCollider2D>()) c->setEnabled(enabled);
        if (auto* u = button.get<UiButton>()) u->setInteractable(enabled);
        if (auto* c = button.get<BoxCollider3D>()) c->setEnabled(enabled);
        if (auto* t = button.get<ToolkitButton>()) t->setEnabled(enabled);
    }
}

void MainMenuButton::ExitApplication() {
    quit();
}

void MainMenuButton::PrivacyPolicy() {
    // The address is read at the tap, so LinkIds has to have run its awake by then.
    links().open(LinkIds::ids(state()).PrivacyPolicy);
}

// The panel stays open: the parent may come back to it from the store. "RateUs" says the player
// went to the store, so only a passed gate writes it: a child's tap on the star or a cancelled
// gate must not switch the rate prompt off for good.
void MainMenuButton::GoingToStore() {
    // The same build address that LinkIds stores as appId, so this works without a LinkIds in the
    // scene.
    links().open(build().appDetailsAddress(),
                 whileAlive([this] { settings().setInt("RateUs", 1); }));
}

void MainMenuButton::MoreGames() {
    links().open(LinkIds::ids(state()).moreGames);
}

// Changes picture, volume, stored value and next action together, so awake can restore the same
// state from "sounds" alone.
void MainMenuButton::showSoundState(bool on) {
    require<SpriteRenderer>(require(soundBtn, "soundBtn")).image = on ? soundOn : soundOff;
    audio().setListenerVolume(on ? 1.0f : 0.0f);
    settings().setInt("sounds", on ? 1 : 0);
    require<ToolkitButton>(*soundBtn).setActionUp(on ? "Disable_Sound" : "Enable_Sound");
}

void MainMenuButton::Disable_Sound() {
    showSoundState(false);
}
void MainMenuButton::Enable_Sound() {
    showSoundState(true);
}

void MainMenuButton::playgame() {
    log().info("play game");
    // Switched off before the one-second wait, so a second tap on a listed button does not start
    // another action meanwhile.
    DisableAllButtons();
    invoke("loadnextlevel", 1.0);
}

void MainMenuButton::loadnextlevel() {
    // Goes by build index where MainMenu goes by scene name, so reordering the build's scenes
    // changes where this leads.
    loadScene(2);
}

}  // namespace cake
