#pragma once

#include <string>
#include <vector>

#include "engine/script/Script.h"

namespace cake {

// Blinks its object between a resting picture (entry 0) and an alternate one (entry 1) for as
// long as the object is enabled: the alternate at T, 3T, 5T..., the resting one back at 2T,
// 4T... with the object's sound, if it has one. Works on a sprite and on a UI image alike.
class Toggle_Sprite : public Script {
  public:
    static const ClassInfo& classInfo();

    std::vector<std::string> spritesToToggle;
    float onOffAfterTime = 1;  // T, seconds; read afresh at every wait
    bool onOffRandomly = false;
    float minRange = 1;
    float maxRange = 3;

    void onEnable() override;
    void onDisable() override;
    TimedRoutine Toggle();

  private:
    // Shows one entry on whichever picture the object has; the routine stops here if it has none.
    void show(bool spriteRenderer, size_t entry);
};

}  // namespace cake
