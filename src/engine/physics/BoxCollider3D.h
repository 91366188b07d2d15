#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/physics/Collider.h"

namespace cake {

// A box in the object's own units. Touches come straight from the camera along the depth axis,
// so only its x/y extent decides a hit; its centre's depth decides which of two boxes is nearer.
class BoxCollider3D : public Collider {
  public:
    static const ClassInfo& classInfo();

    Vec3 size{1, 1, 1};
    Vec3 center;

    bool containsPoint(Vec2 world) const override;
    float depth() const override;
};

}  // namespace cake
