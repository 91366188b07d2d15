#pragma once

#include <vector>

#include "engine/base/Vec3.h"

namespace cake {

class Camera;

// One primary pointer (the first finger, or the mouse's main button) and the device back key,
// as the scripts read them during a frame. Front ends feed events in before the frame runs.
class Input {
  public:
    enum class Phase { Down, Move, Up };
    struct PointerEvent {
        Phase phase;
        Vec2 screen;  // pixels, origin top-left
    };
    // A press or a release of the primary button, where it happened. A quick tap may put both
    // into one frame; they come in the order they happened.
    struct Edge {
        bool down;
        Vec2 screen;
    };

    // Fed by the front end between frames.
    void pointer(Phase phase, Vec2 screen) { queued_.push_back({phase, screen}); }
    void backKey() { backQueued_ = true; }

    // Called by the engine at the start of a frame: folds the queued events into this frame's
    // state.
    void beginFrame();
    const std::vector<PointerEvent>& frameEvents() const { return frameEvents_; }
    // This frame's presses and releases, folded: a second down while held is no press, an up
    // while not held is no release, and of many taps in one frame only the last is kept. At most
    // three, in order: the release of a press held from an earlier frame, a press, its release.
    const std::vector<Edge>& edges() const { return edges_; }

    // Primary button: went down this frame / is held / went up this frame.
    bool pointerDown() const { return down_; }
    bool pointerHeld() const { return held_; }
    bool pointerUp() const { return up_; }
    // Where the pointer is at the end of the frame.
    Vec2 pointerScreen() const { return position_; }
    // Where this frame's (last) press went down and (last) release lifted; a press and a move in
    // the same frame keep these apart from pointerScreen().
    Vec2 pressScreen() const { return pressAt_; }
    Vec2 releaseScreen() const { return releaseAt_; }
    // The pointer on the stage, in world units (depth 0), as the given camera sees it.
    Vec3 pointerWorld(const Camera& camera) const;
    bool backReleased() const { return back_; }
    // Takes this frame's presses, releases and back key away from everyone after the caller
    // (a modal overlay that answers them itself).
    void swallow() {
        frameEvents_.clear();
        edges_.clear();
        down_ = up_ = back_ = false;
    }

    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool v) { cursorVisible_ = v; }

  private:
    std::vector<PointerEvent> queued_;
    std::vector<PointerEvent> frameEvents_;
    std::vector<Edge> edges_;
    bool backQueued_ = false;
    bool down_ = false, held_ = false, up_ = false, back_ = false;
    Vec2 position_, pressAt_, releaseAt_;
    bool cursorVisible_ = true;
};

}  // namespace cake
