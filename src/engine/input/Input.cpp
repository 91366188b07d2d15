#include "engine/input/Input.h"

#include <optional>

#include "engine/render/Camera.h"

namespace cake {

void Input::beginFrame() {
    frameEvents_ = std::move(queued_);
    queued_.clear();
    edges_.clear();
    down_ = up_ = false;
    back_ = backQueued_;
    backQueued_ = false;
    // However many times the button went down and up since the last frame, the frame acts on
    // no more than a child could do in it: the release of the press held from before, then the
    // last press, and its release if it came. Taps in between would each cost a hit test and a
    // round of scripts and sounds, all inside one frame, for nothing anyone could tell apart.
    const bool heldBefore = held_;
    std::optional<Edge> endOfHeld, lastPress, lastRelease;
    for (auto& e : frameEvents_) {
        position_ = e.screen;
        switch (e.phase) {
            case Phase::Down:
                if (held_) break;
                held_ = true;
                lastPress = Edge{true, e.screen};
                lastRelease.reset();
                break;
            case Phase::Move:
                break;
            case Phase::Up:
                if (!held_) break;
                held_ = false;
                if (heldBefore && !endOfHeld && !lastPress)
                    endOfHeld = Edge{false, e.screen};
                else
                    lastRelease = Edge{false, e.screen};
                break;
        }
    }
    for (const auto& edge : {endOfHeld, lastPress, lastRelease}) {
        if (!edge) continue;
        edges_.push_back(*edge);
        (edge->down ? down_ : up_) = true;
        (edge->down ? pressAt_ : releaseAt_) = edge->screen;
    }
}

Vec3 Input::pointerWorld(const Camera& camera) const {
    return camera.screenToWorld({position_.x, position_.y, 0});
}

}  // namespace cake
