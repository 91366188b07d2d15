/*
 * Small value types with arithmetic by component; a default vector is zero and a default colour is
 * opaque white. Equality is exact, so values that differ only by rounding compare unequal.
 */
#pragma once

#include <cmath>

namespace cake {

struct Vec3 {
    float x = 0, y = 0, z = 0;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    Vec3 scaled(Vec3 s) const { return {x * s.x, y * s.y, z * s.z}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

struct Vec2 {
    float x = 0, y = 0;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
};

}  // namespace cake
