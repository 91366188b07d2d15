#include "game/GameClasses.h"

#include "effects/Click_Particle_Script.h"
#include "effects/HidePanel.h"
#include "effects/MoveHelperSplash.h"
#include "effects/ParicleRendering.h"
#include "effects/RotateHelperSplash.h"
#include "effects/Rotation.h"
#include "effects/ScaleHelperSplash.h"
#include "effects/ScaleTo.h"
#include "effects/ShowPanel.h"
#include "effects/Toggle_Sprite.h"
#include "menus/LinkIds.h"
#include "menus/MainMenu.h"
#include "menus/MainMenuButton.h"
#include "menus/Paused_Menu.h"
#include "menus/Paused_Menu1.h"
#include "menus/RateUSDailouge.h"
#include "menus/RateUs.h"
#include "platform/data/ClassRegistry.h"
#include "platform/engine/EngineClasses.h"
#include "scenes/Drag.h"
#include "scenes/PropWiggle.h"
#include "scenes/batter/SceneOne.h"
#include "scenes/decorating/CakesDrag.h"
#include "scenes/decorating/DollDrag.h"
#include "scenes/decorating/SceneFour.h"
#include "scenes/eating/EatScript2.h"
#include "scenes/eating/SceneFive.h"
#include "scenes/filling/SceneThree.h"
#include "scenes/oven/SceneTwo.h"
#include "shell/BgSoundScript.h"
#include "shell/SceneSwitch.h"
#include "shell/loading_screen.h"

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
