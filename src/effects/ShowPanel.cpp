/*
 * Offers a PanelOn handler that activates another object, named by reference, so the control
 * itself can stay active while the panel is hidden.
 */
#include "effects/ShowPanel.h"

#include "platform/core/ClassTable.h"

namespace cake {

const ClassInfo& ShowPanel::classInfo() {
    static const ClassInfo info = ClassTable<ShowPanel>("ShowPanel")
                                      .field("panel", &ShowPanel::panel)
                                      .handler("PanelOn", &ShowPanel::PanelOn)
                                      .build();
    return info;
}

void ShowPanel::PanelOn() {
    require(panel, "panel").setActive(true);
}

}  // namespace cake
