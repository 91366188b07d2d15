#pragma once

#include "engine/base/Vec3.h"
#include "engine/core/Component.h"

namespace cake {

class SceneObject;

// What touch routing asks of a collider: does a point of the stage fall on it, and how near the
// camera it lies. Disabling the component takes it out of every hit test.
class Collider : public Component {
  public:
    // `world` is a point of the stage (world x and y); the collider's depth does not matter.
    virtual bool containsPoint(Vec2 world) const = 0;
    // World depth of the collider; smaller is nearer the camera.
    virtual float depth() const = 0;

  protected:
    // A box of the object's own frame (centre and size before scaling) against a stage point.
    // Turning about the depth axis is honoured; tilts about x and y are not, as no prop of ours
    // is tilted. An object scaled to nothing on either axis is never hit.
    static bool boxContains(const SceneObject& object, Vec2 centre, Vec2 size, Vec2 world);
};

}  // namespace cake
