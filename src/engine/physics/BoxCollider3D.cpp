/*
 * Registers the solid box's fields and answers hit tests with the x and y of its centre and size
 * alone, through the shared boxContains().
 */
#include "engine/physics/BoxCollider3D.h"

#include <nlohmann/json.hpp>

#include "engine/core/ClassTable.h"
#include "engine/core/SceneObject.h"

namespace cake {

const ClassInfo& BoxCollider3D::classInfo() {
    static const ClassInfo info =
        ClassTable<BoxCollider3D>("BoxCollider3D")
            .field("size", &BoxCollider3D::size)
            .field("center", &BoxCollider3D::center)
            .custom("enabled", "bool",
                    [](BoxCollider3D& c, const nlohmann::json& v, FieldContext& ctx) {
                        c.setEnabled(fields::readBool(v, ctx));
                    })
            .build();
    return info;
}

bool BoxCollider3D::containsPoint(Vec2 world) const {
    return boxContains(object(), {center.x, center.y}, {size.x, size.y}, world);
}

float BoxCollider3D::depth() const {
    // The centre is transformed first, so the object's scale and rotation count towards its depth
    // as well as its position.
    return object().transformPoint(center).z;
}

}  // namespace cake
