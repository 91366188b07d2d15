/*
 * Moves its object by simple integration: addForce() changes the velocity at once for an impulse
 * or saves up a force, and tick() spends the saved forces together with gravity and drag.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/ClassTable.h"
#include "engine/core/SceneObject.h"

namespace cake {

const ClassInfo& RigidBody::classInfo() {
    static const ClassInfo info = ClassTable<RigidBody>("RigidBody")
                                      .field("mass", &RigidBody::mass)
                                      .field("useGravity", &RigidBody::useGravity)
                                      .field("gravity", &RigidBody::gravity)
                                      .field("drag", &RigidBody::drag)
                                      .field("isKinematic", &RigidBody::isKinematic)
                                      .build();
    return info;
}

void RigidBody::addForce(Vec3 force, ForceMode mode) {
    if (mode == ForceMode::Impulse)
        velocity_ = velocity_ + force * inverseMass();
    else
        pendingForce_ = pendingForce_ + force;
}

void RigidBody::tick(float dt) {
    Vec3 force = pendingForce_;
    // Cleared before the early return, so forces pushed on a kinematic body do not pile up and
    // fire once it is released.
    pendingForce_ = {};
    if (isKinematic || dt <= 0) return;
    Vec3 acceleration = force * inverseMass();
    if (useGravity) acceleration = acceleration + gravity;
    // Velocity first, then position: stays steady at any frame rate the front end gives us.
    velocity_ = velocity_ + acceleration * dt;
    // Dividing keeps the factor above zero however long the step, so drag cannot reverse the
    // motion: drag 1 over 0.1 seconds leaves about 0.909 of the velocity.
    if (drag > 0) velocity_ = velocity_ * (1 / (1 + drag * dt));
    object().setPosition(object().position() + velocity_ * dt);
}

}  // namespace cake
