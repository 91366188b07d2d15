/*
 * Turns a panel on, either at once or from a callback given to the grown-up gate along with the
 * panel's name.
 */
#include "game/effects/ShowPanel.h"

#include "engine/core/ClassTable.h"
#include "engine/services/Links.h"

namespace cake {

const ClassInfo& ShowPanel::classInfo() {
    static const ClassInfo info = ClassTable<ShowPanel>("ShowPanel")
                                      .field("panel", &ShowPanel::panel)
                                      .field("grownUpsOnly", &ShowPanel::grownUpsOnly)
                                      .handler("PanelOn", &ShowPanel::PanelOn)
                                      .build();
    return info;
}

void ShowPanel::PanelOn() {
    SceneObject& shown = require(panel, "panel");
    if (!grownUpsOnly) {
        shown.setActive(true);
        return;
    }
    // The panel may be gone by the time the grown-up has answered.
    links().askGrownUp(shown.name(), whileAlive([this] {
                           // whileAlive guards this script, not the panel, which is a separate
                           // object. That is why the reference is tested again here instead of
                           // using `shown`.
                           if (panel) panel->setActive(true);
                       }));
}

}  // namespace cake
