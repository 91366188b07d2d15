#pragma once

#include "engine/base/Vec3.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace cake {

class SceneObject;

// A strip whose `content` the finger drags along, clamped to its ends, gliding on a little after
// the finger lifts. The view is a `viewSize` rectangle centred on the scroll view's object; the
// content is `contentSize`, and the scene places it at its starting end: its left edge on the
// view's left edge, its top edge on the view's top edge. Sizes are in the scroll view object's
// own units, so a panel that scales scales its strip too.
//
// Touch routing drives it: a touch that lands on the scroll view's own collider, or on anything
// inside its content, drags it. Nothing of the content outside the view can be touched, and the
// renderer clips the content to viewRect().
class ScrollView : public Component {
  public:
    static const ClassInfo& classInfo();

    ObjectRef content;
    bool horizontal = true;
    bool vertical = true;
    Vec2 viewSize{1, 1};
    Vec2 contentSize{1, 1};
    // Share of the glide speed left after one second.
    float deceleration = 0.135f;

    // How far the content has been scrolled from its starting place, in the object's units:
    // x from 0 down to -(content width - view width), y from 0 up to content height - view height.
    Vec2 scrollOffset() const { return offset_; }
    void setScrollOffset(Vec2 offset);
    Vec2 maxScroll() const;  // the far end: (-x range, +y range)

    struct Rect {
        Vec2 centre;  // world
        Vec2 size;    // world
    };
    Rect viewRect() const;
    bool inView(Vec2 world) const;

    // Touch routing. A disabled scroll view follows the finger without moving the content, so it
    // does not jump when it is enabled again in the middle of a drag.
    void beginDrag(Vec2 world);
    void dragTo(Vec2 world, float dt);
    void endDrag();
    bool dragging() const { return dragging_; }

    void setEnabled(bool enabled) override;
    void onDeactivated() override;
    // A copy shows the same scroll, but the finger that dragged the original is not on it.
    void onCopied() override {
        dragging_ = false;
        velocity_ = {};
    }
    bool ticks() const override { return true; }
    void tick(float dt) override;

  private:
    // Moves the content by a wish in the object's units; returns what was applied after clamping.
    Vec2 scrollBy(Vec2 wish);
    Vec2 objectScale() const;

    Vec2 offset_;
    Vec2 lastPoint_;
    Vec2 velocity_;  // object units per second
    bool dragging_ = false;
};

}  // namespace cake
