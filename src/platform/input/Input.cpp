/*
 * Turns the pointer events queued between frames into one frame's state: beginFrame() replays them
 * in order, and the getters read what it left.
 */
#include "platform/input/Input.h"

#include "platform/render/Camera.h"

namespace cake {

void Input::beginFrame() {
    frameEvents_ = std::move(queued_);
    queued_.clear();
    edges_.clear();
    down_ = up_ = false;
    back_ = backQueued_;
    backQueued_ = false;
    for (auto& e : frameEvents_) {
        position_ = e.screen;
        switch (e.phase) {
            case Phase::Down:
                // held_ carries over from frame to frame, so a repeated down adds no edge, though
                // position_ has already followed it.
                if (held_) break;
                held_ = down_ = true;
                pressAt_ = e.screen;
                edges_.push_back({true, e.screen});
                break;
            case Phase::Move:
                break;
            case Phase::Up:
                if (!held_) break;
                held_ = false;
                up_ = true;
                releaseAt_ = e.screen;
                edges_.push_back({false, e.screen});
                break;
        }
    }
}

Vec3 Input::pointerWorld(const Camera& camera) const {
    return camera.screenToWorld({position_.x, position_.y, 0});
}

}  // namespace cake
