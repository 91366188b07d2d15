/*
 * Scene checks that return silently when the control is fine and otherwise report one message
 * through ctx.fail.
 */
#include "engine/ui/MessageCheck.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace cake {

void checkMessageTarget(const SceneObject& target, const std::string& field,
                        const std::string& message, FieldContext& ctx) {
    if (message.empty()) return;
    // One responding script is enough. A component that isn't a script is passed over even if it
    // responds to the name.
    for (auto& c : target.components())
        if (c->classInfo().isScript && c->classInfo().responds(message)) return;
    ctx.fail(field + " \"" + message + "\": no script on \"" + target.name() +
             "\" has a handler or routine of that name");
}

void checkHasCollider(const SceneObject& object, const std::string& control, FieldContext& ctx) {
    if (object.get<Collider>()) return;
    ctx.fail("a " + control + " is pressed through a collider: \"" + object.name() +
             "\" needs a BoxCollider2D or BoxCollider3D");
}

}  // namespace cake
