#include "game/GameGuides.h"

#include "menus/MainMenuGuide.h"
#include "scenes/batter/BatterGuide.h"
#include "scenes/decorating/DecoratingGuide.h"
#include "scenes/eating/EatingGuide.h"
#include "scenes/filling/FillingGuide.h"
#include "scenes/oven/OvenGuide.h"
#include "shell/SplashGuide.h"

namespace cake {

SceneGuides gameGuides() {
    SceneGuides guides;
    guides["Splash"] = splashNextTouch;
    guides["MainMenu"] = mainMenuNextTouch;
    guides["Scene1"] = batterNextTouch;
    guides["Scene2"] = ovenNextTouch;
    guides["Scene3"] = fillingNextTouch;
    guides["Scene4"] = decoratingNextTouch;
    guides["Scene5"] = eatingNextTouch;
    return guides;
}

}  // namespace cake
