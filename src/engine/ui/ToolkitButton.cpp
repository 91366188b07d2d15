/*
 * Ties the button's scene fields to their checks and hands the visible side of a press to the
 * PressFeedback on the same object, sending no messages itself.
 */
#include "engine/ui/ToolkitButton.h"

#include <nlohmann/json.hpp>

#include "engine/core/ClassTable.h"
#include "engine/ui/MessageCheck.h"
#include "engine/ui/PressFeedback.h"

namespace cake {

const ClassInfo& ToolkitButton::classInfo() {
    static const ClassInfo info =
        ClassTable<ToolkitButton>("ToolkitButton")
            .field("target", &ToolkitButton::target)
            .field("ActionDown", &ToolkitButton::actionDown_)
            .field("ActionUp", &ToolkitButton::actionUp_)
            .field("itemNumber", &ToolkitButton::itemNumber)
            .field("holdsPressed", &ToolkitButton::holdsPressed)
            .custom("enabled", "bool",
                    [](ToolkitButton& c, const nlohmann::json& v, FieldContext& ctx) {
                        c.setEnabled(fields::readBool(v, ctx));
                    })
            .validate([](const ToolkitButton& b, FieldContext& ctx) {
                checkHasCollider(b.object(), "ToolkitButton", ctx);
                // Checked on targetObject(), so with no target set the button's own scripts must
                // respond. A name given later through setActionUp() doesn't pass through here.
                checkMessageTarget(b.targetObject(), "ActionDown", b.actionDown_, ctx);
                checkMessageTarget(b.targetObject(), "ActionUp", b.actionUp_, ctx);
            })
            .build();
    return info;
}

void ToolkitButton::press() {
    PressFeedback::of(object()).press();
}

void ToolkitButton::tapped() {
    // Sets a flag separate from the press, so a later letGo() doesn't bring the button back up.
    if (holdsPressed) PressFeedback::of(object()).holdDown();
}

}  // namespace cake
