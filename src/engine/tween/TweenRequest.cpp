/*
 * Builds and compares tween requests, and converts loop types to and from their scene-file names.
 * The named constructors go through make(), which fills in what is animated, the direction and the
 * value, and leaves timing, curve and loop at the struct's defaults for the chained setters to
 * change.
 */
#include "engine/tween/TweenRequest.h"

namespace cake {

namespace {

TweenRequest make(TweenRequest::Kind kind, bool from, Vec3 value, bool xyOnly) {
    TweenRequest r;
    r.kind = kind;
    r.from = from;
    r.value = value;
    r.xyOnly = xyOnly;
    return r;
}

}  // namespace

std::optional<LoopType> loopFromName(std::string_view name) {
    if (name == "none") return LoopType::None;
    if (name == "loop") return LoopType::Loop;
    if (name == "pingPong") return LoopType::PingPong;
    // Matching is exact, so "PingPong" or an empty name gives nothing.
    return std::nullopt;
}

const char* loopName(LoopType loop) {
    switch (loop) {
        case LoopType::Loop:
            return "loop";
        case LoopType::PingPong:
            return "pingPong";
        case LoopType::None:
            break;
    }
    return "none";
}

using Kind = TweenRequest::Kind;

TweenRequest TweenRequest::moveTo(float x, float y) {
    return make(Kind::Move, false, {x, y, 0}, true);
}
TweenRequest TweenRequest::moveTo(Vec3 world) {
    // With xyOnly off, z is animated too, so this request is never same() as the x/y form, even
    // with equal numbers.
    return make(Kind::Move, false, world, false);
}
TweenRequest TweenRequest::scaleTo(float x, float y) {
    return make(Kind::Scale, false, {x, y, 0}, true);
}
TweenRequest TweenRequest::scaleTo(Vec3 scale) {
    return make(Kind::Scale, false, scale, false);
}
TweenRequest TweenRequest::rotateTo(Vec3 degrees) {
    return make(Kind::Rotate, false, degrees, false);
}
TweenRequest TweenRequest::moveFrom(float x, float y) {
    return make(Kind::Move, true, {x, y, 0}, true);
}
TweenRequest TweenRequest::moveFrom(Vec3 world) {
    return make(Kind::Move, true, world, false);
}
TweenRequest TweenRequest::scaleFrom(float x, float y) {
    return make(Kind::Scale, true, {x, y, 0}, true);
}
TweenRequest TweenRequest::scaleFrom(Vec3 scale) {
    return make(Kind::Scale, true, scale, false);
}
TweenRequest TweenRequest::rotateFrom(Vec3 degrees) {
    return make(Kind::Rotate, true, degrees, false);
}

bool TweenRequest::same(const TweenRequest& o) const {
    // The z of an x/y-only request is never used, so it cannot make two requests differ.
    bool valuesMatch =
        value.x == o.value.x && value.y == o.value.y && (xyOnly || value.z == o.value.z);
    // Numbers are compared exactly: a script that works out a slightly different target in each
    // frame makes a new request each time, and that replaces the running one.
    return kind == o.kind && from == o.from && xyOnly == o.xyOnly && valuesMatch &&
           duration == o.duration && ease == o.ease && loop == o.loop;
}

}  // namespace cake
