#pragma once

#include "platform/core/ObjectRef.h"
#include "platform/script/Script.h"

namespace cake {

// The other half of HidePanel: a control that brings a hidden panel up.
class ShowPanel : public Script {
  public:
    static const ClassInfo& classInfo();

    ObjectRef panel;

    void PanelOn();
};

}  // namespace cake
