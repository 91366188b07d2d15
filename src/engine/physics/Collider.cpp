#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/SceneObject.h"

namespace cake {

bool Collider::boxContains(const SceneObject& object, Vec2 centre, Vec2 size, Vec2 world) {
    Vec3 scale = object.lossyScale();
    if (scale.x == 0 || scale.y == 0) return false;
    Vec3 local = object.inverseTransformPoint({world.x, world.y, object.position().z});
    // Edges count as inside: a finger landing exactly on a button's rim still presses it.
    return std::abs(local.x - centre.x) <= std::abs(size.x) / 2 &&
           std::abs(local.y - centre.y) <= std::abs(size.y) / 2;
}

}  // namespace cake
