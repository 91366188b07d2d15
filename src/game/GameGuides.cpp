#include "game/GameGuides.h"

#include "menus/MainMenuGuide.h"
#include "scenes/batter/BatterGuide.h"
#include "shell/SplashGuide.h"

namespace cake {

SceneGuides gameGuides() {
    SceneGuides guides;
    guides["Splash"] = splashNextTouch;
    guides["MainMenu"] = mainMenuNextTouch;
    guides["Scene1"] = batterNextTouch;
    return guides;
}

}  // namespace cake
