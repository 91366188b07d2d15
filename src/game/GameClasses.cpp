#include "game/GameClasses.h"

#include "platform/data/ClassRegistry.h"
#include "platform/engine/EngineClasses.h"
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
}

}  // namespace cake
