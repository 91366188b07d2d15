#pragma once

#include <vector>

#include "engine/base/Vec3.h"
#include "engine/core/ObjectRef.h"
#include "engine/input/FrameStage.h"
#include "engine/input/HitIndex.h"

namespace cake {

class Scene;
class SceneObject;
class ScrollView;
class ToolkitButton;

// Stage 2 of the frame: hands the primary pointer, as Input folded it, to what lies under it.
//
// On the frame the pointer goes down, the topmost enabled collider of an active object is hit:
// highest sorting order (of the object's SpriteRenderer, else UiImage, else TextMesh, else 0),
// then the nearest depth (smaller z), then the later in scene order. That object is touched:
//   - down frame: its scripts' onTouchDown(), then onPointerDown(); its enabled toolkit buttons
//     are pressed (they squash and click) and send ActionDown; its enabled, interactable UI
//     buttons are pressed and send onClick;
//   - every later frame while held, moving or not: onTouchDrag();
//   - release frame: onTouchUp(); a button pressed on the down frame that is still enabled sends
//     ActionUp if the release lands on the same object again (tested afresh). A release taken
//     away from us (a modal overlay swallowed it) is a cancel: onTouchUp() but no ActionUp.
// When the touch ends, however it ends, the object's PressFeedback is let go.
// Scripts are looked up afresh at every step, so a script removed mid-touch gets no further step;
// an object deactivated or destroyed mid-touch ends the touch there, silently.
//
// While a modal card is up, only what lies on the top card can be hit, and a hold on anything else
// ends as a cancel.
//
// A touch on a scroll view's collider, or on anything inside its content, also drags that scroll
// view (the nearest one around the touched object). What lies inside a scroll view's content but
// outside its view cannot be hit.
class TouchRouter : public FrameStage {
  public:
    void run(FrameContext& frame) override;
    void componentAdded(Component& component) override;
    void componentRemoving(Component& component) override;

    // What a point of the stage (world x, y) falls on; nullptr if nothing.
    static SceneObject* hitTest(const Scene& scene, Vec2 world);
    // The order a hit is judged by: the object's SpriteRenderer, else UiImage, else TextMesh.
    static int sortingOrderOf(const SceneObject& object);

    SceneObject* touched() const { return touched_.get(); }

    // What a point of the stage falls on, as hitTest() judges it but among the colliders the
    // router has been told of (every one of the scene, when it is the engine's): what a press
    // does, looking at those objects alone.
    SceneObject* hitAt(const Scene& scene, Vec2 world);
    // Objects the last hitAt() looked at.
    size_t hitTestVisits() const { return index_.visited(); }

  private:
    void press(FrameContext& frame, Vec2 world);
    void hold(FrameContext& frame, Vec2 world);
    void release(FrameContext& frame, Vec2 world, bool cancelled);
    // Runs one step on every live, enabled script of the touched object; false once the touch
    // ended.
    bool deliver(FrameContext& frame, TouchStep step);
    bool touchAlive();
    void endTouch();

    bool held_ = false;  // a press of ours is under way
    ObjectRef touched_;
    std::vector<ToolkitButton*> pressed_;
    ScrollView* scroll_ = nullptr;
    HitIndex index_;
    std::vector<HitIndex::Hit> hits_;
};

}  // namespace cake
