#include "game/flow/SceneSwitch.h"

#include "engine/core/ClassTable.h"
#include "engine/services/StoredSettings.h"

namespace cake {

const ClassInfo& SceneSwitch::classInfo() {
    static const ClassInfo info = ClassTable<SceneSwitch>("SceneSwitch")
                                      .field("time", &SceneSwitch::time)
                                      .handler("Switch", &SceneSwitch::Switch)
                                      .build();
    return info;
}

void SceneSwitch::start() {
    // Every launch starts with sound on, whatever was chosen last time; the volume itself is left
    // for the main menu to apply from this key.
    settings().setInt("sounds", 1);
    invoke("Switch", static_cast<double>(time));
}

void SceneSwitch::Switch() {
    loadScene(1);
}

}  // namespace cake
