#pragma once

#include "engine/base/Vec3.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/script/Script.h"
#include "engine/script/Uses.h"

namespace cake {

// A sparkle wherever a finger lands: every new touch moves "EatParticls" to the touch point and
// starts it. The object outlives its scene, so every later scene that has the emitter gets the
// effect too.
class Click_Particle_Script : public Script {
  public:
    static const ClassInfo& classInfo();

    float mousex = 0;  // touch point, screen pixels
    float mousey = 0;
    Vec2 mouseposition;  // touch point, world x and y
    Uses<ParticleEmitter> sparkle;

    void start() override;
    void update() override;
};

}  // namespace cake
