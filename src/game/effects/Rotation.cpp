#include "game/effects/Rotation.h"

#include "engine/core/ClassTable.h"
#include "engine/tween/TweenSystem.h"

namespace cake {

const ClassInfo& Rotation::classInfo() {
    static const ClassInfo info = ClassTable<Rotation>("Rotation")
                                      .field("rotationvalue", &Rotation::rotationvalue)
                                      .field("time", &Rotation::time)
                                      .build();
    return info;
}

void Rotation::start() {
    SceneObject& o = object();
    // Rotations compose z first, so adding to the local z angle turns the prop about its own
    // depth axis, whatever its x and y tilt.
    Vec3 r = o.localRotation();
    r.z -= rotationvalue;
    o.setLocalRotation(r);
    tweens().run(o, TweenRequest::rotateTo({r.x, r.y, rotationvalue})
                        .time(time)
                        .easing(Ease::Linear)
                        .looping(LoopType::PingPong));
}

}  // namespace cake
