#pragma once

#include "engine/script/Script.h"

namespace cake {

// Lets a panel hide itself a moment after its close control is tapped, so the tap is seen.
class HidePanel : public Script {
  public:
    static const ClassInfo& classInfo();

    void PanelOff();
    void _delay();
};

}  // namespace cake
