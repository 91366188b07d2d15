#pragma once

#include "engine/script/Script.h"

namespace cake {

// The splash: turns the sound on for this launch and moves on to the main menu after `time` s.
class SceneSwitch : public Script {
  public:
    static const ClassInfo& classInfo();

    int time = 3;  // seconds the splash stays

    void start() override;
    void Switch();
};

}  // namespace cake
