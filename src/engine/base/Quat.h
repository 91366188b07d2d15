#pragma once

#include "engine/base/Vec3.h"

namespace cake {

// Rotations are authored as Euler angles in degrees. They compose in the order the scene files
// assume: about z first, then x, then y (q = qy * qx * qz), so a plain 2D prop only ever has z.
struct Quat {
    float w = 1, x = 0, y = 0, z = 0;

    static Quat fromEuler(Vec3 degrees);
    Vec3 toEuler() const;  // each angle in [0, 360)
    Quat operator*(const Quat& o) const;
    Quat inverse() const { return {w, -x, -y, -z}; }
    Vec3 rotate(Vec3 v) const;
};

}  // namespace cake
