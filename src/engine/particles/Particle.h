#pragma once

#include "engine/base/Vec3.h"

namespace cake {

// One live particle, in world space: it stays where it was born when its emitter moves on.
struct Particle {
    Vec3 position;
    Vec3 velocity;       // world units per second
    float age = 0;       // seconds since birth
    float lifetime = 1;  // seconds it lives
    float size = 0.2f;   // world units across, drawn as a square picture
    float rotation = 0;  // degrees about the depth axis
    Color color;         // tint; alpha fades it
    float spin = 0;      // degrees per second
};

}  // namespace cake
