#include "game/flow/Register.h"

#include "game/flow/BgSoundScript.h"
#include "game/flow/SceneSwitch.h"
#include "game/flow/loading_screen.h"

namespace cake {

void registerFlow(GameParts& parts) {
    parts.add(SceneSwitch::classInfo());
    parts.add(BgSoundScript::classInfo());
    parts.add(loading_screen::classInfo());
    // The splash has no guide: it asks nothing of the child and goes on to the menu by itself.
}

}  // namespace cake
