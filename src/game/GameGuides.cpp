#include "game/GameGuides.h"

#include "menus/MainMenuGuide.h"
#include "scenes/batter/BatterGuide.h"
#include "scenes/decorating/DecoratingGuide.h"
#include "scenes/eating/EatingGuide.h"
#include "scenes/filling/FillingGuide.h"
#include "scenes/oven/OvenGuide.h"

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
