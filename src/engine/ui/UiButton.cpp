/*
 * Registers the button's fields with the class table, with checks run on a button, and hands a
 * press to the press feedback of its object. press() doesn't consult accepts() itself.
 */
#include "engine/ui/UiButton.h"

#include <nlohmann/json.hpp>

#include "engine/core/ClassTable.h"
#include "engine/ui/MessageCheck.h"
#include "engine/ui/PressFeedback.h"

namespace cake {

const ClassInfo& UiButton::classInfo() {
    static const ClassInfo info =
        ClassTable<UiButton>("UiButton")
            .field("target", &UiButton::target)
            .field("onClick", &UiButton::onClick)
            .field("interactable", &UiButton::interactable)
            .custom("enabled", "bool",
                    [](UiButton& c, const nlohmann::json& v, FieldContext& ctx) {
                        c.setEnabled(fields::readBool(v, ctx));
                    })
            .validate([](const UiButton& b, FieldContext& ctx) {
                checkHasCollider(b.object(), "UiButton", ctx);
                // targetObject() gives the button's own object when `target` is unset, so
                // `onClick` is checked in that case too.
                checkMessageTarget(b.targetObject(), "onClick", b.onClick, ctx);
            })
            .build();
    return info;
}

void UiButton::press() {
    PressFeedback::of(object()).press();
}

}  // namespace cake
