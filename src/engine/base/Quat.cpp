/*
 * Converts between Euler angles in degrees and unit quaternions, and composes and applies
 * rotations. In a product a * b the right side acts first, which is why fromEuler puts z last.
 * toEuler may return other angles than fromEuler was given, but for the same rotation.
 */
#include "engine/base/Quat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cake {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

Quat axisAngle(float ax, float ay, float az, float degrees) {
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {std::cos(half), ax * s, ay * s, az * s};
}

float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    // fmod keeps the sign, so -450 has become -90 here and ends as 270.
    if (d < 0) d += 360.0f;
    // Snap the tiny residues of float arithmetic so a full turn reads as 0, not 359.99998.
    if (d > 359.9995f || d < 0.0005f) d = 0;
    return d;
}
}  // namespace

Quat Quat::fromEuler(Vec3 e) {
    return axisAngle(0, 1, 0, e.y) * axisAngle(1, 0, 0, e.x) * axisAngle(0, 0, 1, e.z);
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
}

// inverse() is only the conjugate, so the quaternion must have length 1 or the vector is scaled as
// well.
Vec3 Quat::rotate(Vec3 v) const {
    Quat p{0, v.x, v.y, v.z};
    Quat r = (*this) * p * inverse();
    return {r.x, r.y, r.z};
}

Vec3 Quat::toEuler() const {
    // Inverse of fromEuler's y-x-z composition.
    float sinX = 2.0f * (w * x - y * z);
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    // With x near 90 or 270 degrees, y and z turn about the same axis and cannot be told apart, so
    // z becomes 0 and y takes the whole turn.
    if (std::fabs(sinX) > 0.99999f) {
        ex = std::asin(sinX);
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0;
    } else {
        ex = std::asin(sinX);
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    }
    return {wrapDegrees(ex * kRadToDeg), wrapDegrees(ey * kRadToDeg), wrapDegrees(ez * kRadToDeg)};
}

}  // namespace cake
