/*
 * Registers the flat box's fields and answers hit tests through the shared boxContains(), which
 * works in the object's own frame.
 */
#include "engine/physics/BoxCollider2D.h"

#include <nlohmann/json.hpp>

#include "engine/core/ClassTable.h"
#include "engine/core/SceneObject.h"

namespace cake {

const ClassInfo& BoxCollider2D::classInfo() {
    static const ClassInfo info =
        ClassTable<BoxCollider2D>("BoxCollider2D")
            .field("size", &BoxCollider2D::size)
            .field("offset", &BoxCollider2D::offset)
            .custom("enabled", "bool",
                    [](BoxCollider2D& c, const nlohmann::json& v, FieldContext& ctx) {
                        // Goes through setEnabled() rather than a plain member field.
                        c.setEnabled(fields::readBool(v, ctx));
                    })
            .build();
    return info;
}

bool BoxCollider2D::containsPoint(Vec2 world) const {
    return boxContains(object(), offset, size, world);
}

// The object's own depth serves, since `offset` has no z part.
float BoxCollider2D::depth() const {
    return object().position().z;
}

}  // namespace cake
