#include "robot/Autoplay.h"

#include <algorithm>

#include "engine/base/Clock.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Log.h"
#include "engine/services/Services.h"

namespace cake {

namespace {
// A finger speeds up and slows down; it does not glide at one speed.
float easeInOut(float k) {
    return k * k * (3 - 2 * k);
}
}  // namespace

Autoplay::Autoplay(Engine& engine, SceneGuides guides)
    : engine_(engine), guides_(std::move(guides)) {}

void Autoplay::finger(Input::Phase phase, Vec3 world) {
    at_ = world;
    engine_.input().pointer(phase, engine_.camera().worldToScreen(world));
}

void Autoplay::beforeFrame() {
    const double now = engine_.clock().time;
    const Scene& scene = engine_.scene();
    if (scene.name() != sceneName_ || scene.buildIndex() != sceneIndex_) {
        // A new scene: whatever the finger was doing belongs to the old one. It lifts, and the
        // robot lets the new scene settle before it looks.
        if (down_) {
            finger(Input::Phase::Up, at_);
            down_ = false;
        }
        gesture_.reset();
        sceneName_ = scene.name();
        sceneIndex_ = scene.buildIndex();
        nextLook_ = now + kSettle;
        return;
    }
    if (gesture_) {
        advance(now);
        return;
    }
    if (now + Clock::kEpsilon < nextLook_) return;
    auto guide = guides_.find(scene.name());
    std::optional<Gesture> next;
    if (guide != guides_.end() && guide->second) next = guide->second(scene);
    if (!next) {
        nextLook_ = now + kPoll;
        return;
    }
    begin(std::move(*next), now);
}

void Autoplay::begin(Gesture gesture, double now) {
    engine_.services().log.info("autoplay: " + gesture.what);
    gesture_ = std::move(gesture);
    started_ = now;
    finger(Input::Phase::Down, gesture_->from);
    down_ = true;
}

void Autoplay::advance(double now) {
    const Gesture& g = *gesture_;
    const double elapsed = now - started_;
    bool done = false;
    if (g.kind == Gesture::Kind::Tap) {
        // Down in one frame, up in the next (or after the hold).
        if (elapsed + Clock::kEpsilon >= g.holdSeconds) {
            finger(Input::Phase::Up, g.from);
            done = true;
        }
    } else if (elapsed < g.moveSeconds) {
        float k = easeInOut(static_cast<float>(std::clamp(elapsed / g.moveSeconds, 0.0, 1.0)));
        finger(Input::Phase::Move, g.from + (g.to - g.from) * k);
    } else if (elapsed + Clock::kEpsilon < g.moveSeconds + g.holdSeconds) {
        if (!(at_ == g.to)) finger(Input::Phase::Move, g.to);
    } else {
        finger(Input::Phase::Up, g.to);
        done = true;
    }
    if (done) {
        down_ = false;
        gesture_.reset();
        nextLook_ = now + kBetween;
    }
}

}  // namespace cake
