#include "game/effects/HidePanel.h"

#include "engine/core/ClassTable.h"

namespace cake {

const ClassInfo& HidePanel::classInfo() {
    static const ClassInfo info = ClassTable<HidePanel>("HidePanel")
                                      .handler("PanelOff", &HidePanel::PanelOff)
                                      .handler("_delay", &HidePanel::_delay)
                                      .build();
    return info;
}

void HidePanel::PanelOff() {
    invoke("_delay", 0.2);
}

// A second tap within the 0.2 s schedules a second call; it finds the panel already hidden, and
// hiding a hidden object changes nothing.
void HidePanel::_delay() {
    object().setActive(false);
}

}  // namespace cake
