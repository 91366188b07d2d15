/*
 * Keeps a scroll offset in the object's own units and moves the content by whatever part of a wish
 * fits the range. Dragging, gliding and setScrollOffset() all go through scrollBy(), which alone
 * changes the offset and the content's position. Finger movement arrives in world units, is
 * divided by the object's scale, and is multiplied back when the content moves. A drag runs
 * beginDrag(), dragTo(), endDrag(); the speed dragTo() measures is what tick() glides on
 * afterwards.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/ClassTable.h"
#include "engine/core/SceneObject.h"

namespace cake {

const ClassInfo& ScrollView::classInfo() {
    static const ClassInfo info =
        ClassTable<ScrollView>("ScrollView")
            .field("content", &ScrollView::content)
            .field("horizontal", &ScrollView::horizontal)
            .field("vertical", &ScrollView::vertical)
            .field("viewSize", &ScrollView::viewSize)
            .field("contentSize", &ScrollView::contentSize)
            .field("deceleration", &ScrollView::deceleration)
            .custom("enabled", "bool",
                    [](ScrollView& c, const nlohmann::json& v, FieldContext& ctx) {
                        c.setEnabled(fields::readBool(v, ctx));
                    })
            .validate([](const ScrollView& s, FieldContext& ctx) {
                if (s.viewSize.x < 0 || s.viewSize.y < 0 || s.contentSize.x < 0 ||
                    s.contentSize.y < 0)
                    ctx.fail("viewSize and contentSize cannot be negative");
                if (s.deceleration < 0 || s.deceleration > 1)
                    ctx.fail("deceleration is a share between 0 and 1");
            })
            .build();
    return info;
}

namespace {
constexpr float kRestSpeed = 0.01f;  // object units per second below which a glide stops
}

Vec2 ScrollView::objectScale() const {
    Vec3 s = object().lossyScale();
    return {s.x, s.y};
}

Vec2 ScrollView::maxScroll() const {
    // Content of 10 x 4 in a view of 6 x 5 gives (-4, 0): an axis whose content fits has no range.
    return {horizontal ? -std::max(0.0f, contentSize.x - viewSize.x) : 0.0f,
            vertical ? std::max(0.0f, contentSize.y - viewSize.y) : 0.0f};
}

Vec2 ScrollView::scrollBy(Vec2 wish) {
    Vec2 far = maxScroll();
    // The bounds are swapped between the axes because x runs from far.x up to 0 and y from 0 up to
    // far.y; std::clamp needs the lower one first.
    Vec2 next{std::clamp(offset_.x + wish.x, far.x, 0.0f),
              std::clamp(offset_.y + wish.y, 0.0f, far.y)};
    Vec2 applied{next.x - offset_.x, next.y - offset_.y};
    offset_ = next;
    if (content && !content->destroyed() && (applied.x != 0 || applied.y != 0)) {
        Vec2 s = objectScale();
        // Moves relative to where the content is now, so no starting place has to be stored. At
        // scale 2, an applied -1.5 moves it -3 in the world.
        content->setPosition(content->position() + Vec3{applied.x * s.x, applied.y * s.y, 0});
    }
    return applied;
}

void ScrollView::setScrollOffset(Vec2 offset) {
    velocity_ = {};
    scrollBy({offset.x - offset_.x, offset.y - offset_.y});
}

ScrollView::Rect ScrollView::viewRect() const {
    Vec3 p = object().position();
    Vec2 s = objectScale();
    // A mirrored object has a negative scale, but inView() needs positive sizes.
    return {{p.x, p.y}, {std::abs(viewSize.x * s.x), std::abs(viewSize.y * s.y)}};
}

bool ScrollView::inView(Vec2 world) const {
    Rect r = viewRect();
    return std::abs(world.x - r.centre.x) <= r.size.x / 2 &&
           std::abs(world.y - r.centre.y) <= r.size.y / 2;
}

void ScrollView::beginDrag(Vec2 world) {
    dragging_ = true;
    lastPoint_ = world;
    velocity_ = {};  // a finger on a gliding strip stops it
}

void ScrollView::dragTo(Vec2 world, float dt) {
    if (!dragging_) return;
    Vec2 moved{world.x - lastPoint_.x, world.y - lastPoint_.y};
    // Updated before the early return below, so movement made while disabled is used up and not
    // applied later in one jump.
    lastPoint_ = world;
    Vec2 s = objectScale();
    if (!enabled() || s.x == 0 || s.y == 0) {
        velocity_ = {};
        return;
    }
    Vec2 wish{horizontal ? moved.x / s.x : 0.0f, vertical ? moved.y / s.y : 0.0f};
    Vec2 applied = scrollBy(wish);
    if (dt > 0) {
        // Smoothed over the last few frames, so one jittery frame does not fling the strip.
        float k = std::min(1.0f, dt * 10);
        // Uses the applied movement, not the wished one, so pushing against an end draws the speed
        // towards 0. From rest, 0.1 units in 0.02 s is 5 per second; k is 0.2, so the speed
        // becomes 1. From 0.1 s upwards k is 1 and the new speed is taken whole.
        velocity_.x += (applied.x / dt - velocity_.x) * k;
        velocity_.y += (applied.y / dt - velocity_.y) * k;
    }
}

void ScrollView::endDrag() {
    dragging_ = false;
    if (!enabled()) velocity_ = {};
}

void ScrollView::setEnabled(bool value) {
    Component::setEnabled(value);
    // tick() doesn't look at enabled(), so the speed itself must go to end a glide.
    if (!value) velocity_ = {};
}

void ScrollView::onDeactivated() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollView::tick(float dt) {
    if (dragging_ || dt <= 0) return;
    if (std::abs(velocity_.x) < kRestSpeed && std::abs(velocity_.y) < kRestSpeed) {
        velocity_ = {};
        return;
    }
    Vec2 wish{velocity_.x * dt, velocity_.y * dt};
    Vec2 far = maxScroll();
    // Taken before scrollBy() changes offset_, and unclamped, to show whether this step reaches an
    // end.
    float toX = offset_.x + wish.x, toY = offset_.y + wish.y;
    scrollBy(wish);
    // Reaching an end stops the glide along that axis.
    if (toX <= far.x || toX >= 0) velocity_.x = 0;
    if (toY <= 0 || toY >= far.y) velocity_.y = 0;
    // The power makes the slowing independent of frame rate: at 0.135, two steps of 0.5 s each
    // keep about 0.367, together 0.135. A share of 0 stops the glide after one step; 1 never slows
    // it.
    float keep = std::pow(deceleration, dt);
    velocity_.x *= keep;
    velocity_.y *= keep;
}

}  // namespace cake
