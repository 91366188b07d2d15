#pragma once

#include "engine/base/Vec3.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"

namespace cake {

enum class ForceMode {
    Force,    // spread over the next simulation step: changes velocity by F / m * dt
    Impulse,  // at once: changes velocity by F / m
};

// Just enough of a body for a prop to fall away: gravity, pushes and air drag move the object's
// world position. There are no collisions; the scenes only ever drop things off the stage.
class RigidBody : public Component {
  public:
    static const ClassInfo& classInfo();

    float mass = 1;
    bool useGravity = true;
    Vec3 gravity{0, -9.81f, 0};  // world units per second squared
    float drag = 0;              // share of the speed lost per second, roughly
    bool isKinematic = false;    // moved by scripts only: forces and gravity are ignored

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    Vec3 velocity() const { return velocity_; }

    bool ticks() const override { return true; }
    void tick(float dt) override;

  private:
    float inverseMass() const { return mass > 0 ? 1 / mass : 1; }

    Vec3 velocity_;
    Vec3 pendingForce_;
};

}  // namespace cake
