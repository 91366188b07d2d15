#pragma once

#include <cmath>

#include "engine/render/Camera.h"

namespace cake::test {

// Two finger points on one axis beside the edge of an open region, for a prop dragged with a grab
// offset: `out` lands the prop as close to the edge as a finger can from outside (on it, or past
// it by a hair), `in` is the next point a finger can reach, just inside. Screen pixels reach
// world points only on a grid, so the edge's own value is often between two of them.
struct EdgeFingers {
    float out = 0, in = 0;
    float landOut = 0, landIn = 0;  // where the prop's middle lands for each
    bool found = false;
};

// `from`: the prop's coordinate when pressed (pressed at its middle); `inward`: +1 when inside is
// above the mark, -1 when below.
inline EdgeFingers edgeFingers(const Camera& camera, bool xAxis, float from, float mark,
                               float inward) {
    auto felt = [&](float w) {
        Vec3 f = xAxis ? Vec3{w, 0, 0} : Vec3{0, w, 0};
        Vec2 s = camera.worldToScreen(f);
        Vec3 back = camera.screenToWorld({s.x, s.y, 0});
        return xAxis ? back.x : back.y;
    };
    float offset = from - felt(from);
    auto land = [&](float w) { return felt(w) + offset; };
    auto inside = [&](float v) { return inward > 0 ? v > mark : v < mark; };
    EdgeFingers e;
    e.out = e.in = mark - offset;
    for (int i = 0; i < 100 && inside(land(e.out)); ++i)
        e.out = std::nextafter(e.out, -inward * 1e9f);
    for (int i = 0; i < 100 && !inside(land(e.in)); ++i) e.in = std::nextafter(e.in, inward * 1e9f);
    e.landOut = land(e.out);
    e.landIn = land(e.in);
    e.found = !inside(e.landOut) && inside(e.landIn);
    return e;
}

}  // namespace cake::test
