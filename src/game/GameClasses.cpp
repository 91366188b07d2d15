#include "game/GameClasses.h"

#include "engine/runtime/EngineClasses.h"
#include "engine/scenefile/ClassRegistry.h"
#include "game/batter/SceneOne.h"
#include "game/decorating/CakesDrag.h"
#include "game/decorating/DollDrag.h"
#include "game/decorating/SceneFour.h"
#include "game/eating/EatScript2.h"
#include "game/eating/SceneFive.h"
#include "game/effects/Click_Particle_Script.h"
#include "game/effects/HidePanel.h"
#include "game/effects/MoveHelperSplash.h"
#include "game/effects/ParicleRendering.h"
#include "game/effects/RotateHelperSplash.h"
#include "game/effects/Rotation.h"
#include "game/effects/ScaleHelperSplash.h"
#include "game/effects/ScaleTo.h"
#include "game/effects/ShowPanel.h"
#include "game/effects/Toggle_Sprite.h"
#include "game/filling/SceneThree.h"
#include "game/flow/BgSoundScript.h"
#include "game/flow/SceneSwitch.h"
#include "game/flow/loading_screen.h"
#include "game/kitchen/Drag.h"
#include "game/kitchen/PropWiggle.h"
#include "game/menus/LinkIds.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainMenuButton.h"
#include "game/menus/Paused_Menu.h"
#include "game/menus/Paused_Menu1.h"
#include "game/menus/RateUSDailouge.h"
#include "game/menus/RateUs.h"
#include "game/oven/SceneTwo.h"

namespace cake {

void registerGameClasses(ClassRegistry& r) {
    registerEngineClasses(r);

    // shell
    r.add(SceneSwitch::classInfo());
    r.add(BgSoundScript::classInfo());
    r.add(loading_screen::classInfo());

    // effects
    r.add(RotateHelperSplash::classInfo());
    r.add(ScaleHelperSplash::classInfo());
    r.add(MoveHelperSplash::classInfo());
    r.add(Rotation::classInfo());
    r.add(ScaleTo::classInfo());
    r.add(Click_Particle_Script::classInfo());
    r.add(ParicleRendering::classInfo());
    r.add(Toggle_Sprite::classInfo());
    r.add(HidePanel::classInfo());
    r.add(ShowPanel::classInfo());

    // menus
    r.add(MainMenu::classInfo());
    r.add(MainMenuButton::classInfo());
    r.add(LinkIds::classInfo());
    r.add(RateUs::classInfo());
    r.add(RateUSDailouge::classInfo());
    r.add(Paused_Menu1::classInfo());
    r.add(Paused_Menu::classInfo());

    // cooking scenes
    r.add(Drag::classInfo());
    r.add(PropWiggle::classInfo());
    r.add(SceneOne::classInfo());
    r.add(SceneTwo::classInfo());
    r.add(SceneThree::classInfo());
    r.add(SceneFour::classInfo());
    r.add(CakesDrag::classInfo());
    r.add(DollDrag::classInfo());
    r.add(SceneFive::classInfo());
    r.add(EatScript2::classInfo());
}

}  // namespace cake
