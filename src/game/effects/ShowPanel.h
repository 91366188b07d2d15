#pragma once

#include "engine/core/ObjectRef.h"
#include "engine/script/Script.h"

namespace cake {

// The other half of HidePanel: a control that brings a hidden panel up. A panel for grown-ups
// comes up only once a grown-up has passed the gate; a child who taps its control is sent back to
// the game.
class ShowPanel : public Script {
  public:
    static const ClassInfo& classInfo();

    ObjectRef panel;
    bool grownUpsOnly = false;

    void PanelOn();
};

}  // namespace cake
