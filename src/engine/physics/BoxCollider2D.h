#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/physics/Collider.h"

namespace cake {

// A flat box on the object's plane that catches touches: `size` and `offset` are in the object's
// own units, so the box grows and shrinks with the object.
class BoxCollider2D : public Collider {
  public:
    static const ClassInfo& classInfo();

    Vec2 size{1, 1};
    Vec2 offset;

    bool containsPoint(Vec2 world) const override;
    float depth() const override;
};

}  // namespace cake
