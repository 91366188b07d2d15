#include "platform/input/Input.h"

namespace cake {

void Input::beginFrame() {
    frameEvents_ = std::move(queued_);
    queued_.clear();
    down_ = up_ = false;
    back_ = backQueued_;
    backQueued_ = false;
    for (auto& e : frameEvents_) {
        position_ = e.screen;
        switch (e.phase) {
            case Phase::Down:
                if (!held_) down_ = true;
                held_ = true;
                break;
            case Phase::Move:
                break;
            case Phase::Up:
                if (held_) up_ = true;
                held_ = false;
                break;
        }
    }
}

}  // namespace cake
