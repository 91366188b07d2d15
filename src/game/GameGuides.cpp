#include "game/GameGuides.h"

#include "game/batter/BatterGuide.h"
#include "game/decorating/DecoratingGuide.h"
#include "game/eating/EatingGuide.h"
#include "game/filling/FillingGuide.h"
#include "game/menus/MainMenuGuide.h"
#include "game/oven/OvenGuide.h"

namespace cake {

SceneGuides gameGuides() {
    SceneGuides guides;
    // The splash has none: it asks nothing of the child and goes on to the menu by itself.
    guides["MainMenu"] = mainMenuNextTouch;
    guides["Scene1"] = batterNextTouch;
    guides["Scene2"] = ovenNextTouch;
    guides["Scene3"] = fillingNextTouch;
    guides["Scene4"] = decoratingNextTouch;
    guides["Scene5"] = eatingNextTouch;
    return guides;
}

SceneGuides cookingGuides() {
    SceneGuides guides = gameGuides();
    guides.erase("MainMenu");
    return guides;
}

}  // namespace cake
