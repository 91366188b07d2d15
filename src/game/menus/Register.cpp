/*
 * Adds the menu scripts' class descriptions to the game's parts, so that they are registered in
 * one call.
 */
#include "game/menus/Register.h"

#include "game/menus/LinkIds.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainMenuButton.h"
#include "game/menus/MainMenuGuide.h"
#include "game/menus/Paused_Menu.h"
#include "game/menus/Paused_Menu1.h"
#include "game/menus/RateUSDailouge.h"
#include "game/menus/RateUs.h"

namespace cake {

void registerMenus(GameParts& parts) {
    parts.add(MainMenu::classInfo());
    parts.add(MainMenuButton::classInfo());
    parts.add(LinkIds::classInfo());
    parts.add(RateUs::classInfo());
    parts.add(RateUSDailouge::classInfo());
    parts.add(Paused_Menu1::classInfo());
    parts.add(Paused_Menu::classInfo());
    // Pairs the name "MainMenu" with the function that works out the next touch there; the name is
    // plain text and must match.
    parts.guide("MainMenu", mainMenuNextTouch);
}

}  // namespace cake
