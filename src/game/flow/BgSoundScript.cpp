#include "game/flow/BgSoundScript.h"

#include "engine/core/ClassTable.h"

namespace cake {

const ClassInfo& BgSoundScript::classInfo() {
    static const ClassInfo info = ClassTable<BgSoundScript>("BgSoundScript").build();
    return info;
}

// No check for an earlier copy: the music lives in the splash, which is loaded once per launch.
void BgSoundScript::start() {
    keepAcrossLoads(object());
}

}  // namespace cake
