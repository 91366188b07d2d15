#include "robot/IdleHint.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Clock.h"
#include "engine/core/Scene.h"
#include "engine/core/SharedState.h"
#include "engine/input/Input.h"
#include "engine/input/TouchRouter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/script/IdleHintCue.h"
#include "engine/services/Trace.h"
#include "engine/ui/ModalCard.h"

namespace cake {

namespace {

// The picture's fingertip lies up and to the left of its middle; the hand's own object stands on
// the fingertip, so it presses exactly where the child should, and shrinks towards that spot.
constexpr Vec3 kPictureFromTip{0.41f, -0.55f, 0};

// One round of the gesture, slower than a child's: the hand comes in hovering over the spot,
// presses, carries (a drag), holds, lifts, rests and fades, then starts again.
constexpr double kArrive = 0.45;
constexpr double kPress = 0.35;
constexpr double kLift = 0.35;
constexpr double kRest = 0.8;
constexpr double kFadeOut = 0.3;
constexpr float kHovering = 1.12f;
constexpr float kPressing = 0.92f;
// Hovering, the fingertip stands a little off the spot, towards the wrist.
constexpr Vec3 kHoverOffset{0.14f, -0.14f, 0};
// Near the top of the stage the hand hangs down from above instead: its wrist then lies off the
// stage's edge rather than over the button below the one it presses (the rate star under home).
constexpr float kHangsAbove = 1.5f;

Vec3 upsideDown(Vec3 v) {
    return {v.x, -v.y, v.z};
}

double carrySeconds(const Gesture& g) {
    return g.kind == Gesture::Kind::Tap ? 0 : std::max(1.2, 2 * g.moveSeconds);
}
// A long hold (the mixer's whole clip) is shown as a good long press, not waited through.
double holdSeconds(const Gesture& g) {
    return std::clamp(g.holdSeconds, 0.25, 1.5);
}

float smooth(double k) {
    auto f = static_cast<float>(std::clamp(k, 0.0, 1.0));
    return f * f * (3 - 2 * f);
}

struct Pose {
    Vec3 at;
    float scale;
    float alpha;
};

Pose poseAt(const Gesture& g, double t) {
    const double carry = carrySeconds(g);
    const double hold = holdSeconds(g);
    t = std::fmod(t, kArrive + kPress + carry + hold + kLift + kRest);
    if (t < kArrive) return {g.from, kHovering, smooth(t / kArrive)};
    t -= kArrive;
    if (t < kPress) return {g.from, kHovering + (kPressing - kHovering) * smooth(t / kPress), 1};
    t -= kPress;
    if (t < carry) return {g.from + (g.to - g.from) * smooth(t / carry), kPressing, 1};
    t -= carry;
    if (t < hold) return {g.to, kPressing, 1};
    t -= hold;
    if (t < kLift) return {g.to, kPressing + (kHovering - kPressing) * smooth(t / kLift), 1};
    t -= kLift;
    return {g.to, kHovering, 1 - smooth((t - (kRest - kFadeOut)) / kFadeOut)};
}

bool sameStep(const Gesture& a, const Gesture& b) {
    return a.kind == b.kind && a.what == b.what;
}

}  // namespace

IdleHint::IdleHint(SharedState& state, SceneGuides guides, std::function<bool()> covered)
    : state_(state), guides_(std::move(guides)), covered_(std::move(covered)) {}

std::optional<Gesture> IdleHint::pointable(const Scene& scene) const {
    auto guide = guides_.find(scene.name());
    if (guide == guides_.end() || !guide->second) return std::nullopt;
    if (covered_ && covered_()) return std::nullopt;
    if (ModalCard::anyUp(scene)) return std::nullopt;
    std::optional<Gesture> next = guide->second(scene);
    if (!next) return std::nullopt;
    const SceneObject* under = TouchRouter::hitTest(scene, {next->from.x, next->from.y});
    if (!under || TouchRouter::sortingOrderOf(*under) >= kSortingOrder) return std::nullopt;
    return next;
}

void IdleHint::run(FrameContext& frame) {
    const double now = frame.clock.time;
    IdleHintCue& cue = state_.get<IdleHintCue>();
    const Scene& scene = frame.scene;
    if (scene.name() != sceneName_ || scene.buildIndex() != sceneIndex_) {
        sceneName_ = scene.name();
        sceneIndex_ = scene.buildIndex();
        cue.tryFailed = false;
        nextLook_ = now;
    }
    // The scene it stood in has gone, and the hand with it.
    if (shown_ && !hand_) hide(frame);

    const Input& input = frame.input;
    for (const auto& edge : input.edges())
        if (edge.down) cue.tryFailed = false;
    if (input.pointerHeld() || !input.edges().empty()) {
        wanted_.reset();
        if (shown_) hide(frame);
        nextLook_ = now;  // the moment the finger is gone
        return;
    }

    if (now + Clock::kEpsilon >= nextLook_) {
        nextLook_ = now + kLookEvery;
        std::optional<Gesture> next = pointable(scene);
        if (!next || !wanted_ || !sameStep(*next, *wanted_)) {
            quietSince_ = now;
            if (shown_) hide(frame);
        }
        wanted_ = std::move(next);
        // The prop may have moved a little since (a strip still gliding): the hand follows it.
        if (shown_) shown_ = wanted_;
    }
    if (!wanted_) return;
    if (!shown_) {
        const double quiet = cue.tryFailed ? kAfterFailedTry : kQuietSeconds;
        if (now - quietSince_ + Clock::kEpsilon < quiet) return;
        cue.tryFailed = false;
        show(frame, *wanted_);
    }
    animate(now - shownAt_);
}

void IdleHint::show(FrameContext& frame, const Gesture& gesture) {
    if (!hand_) {
        auto hand = std::make_unique<SceneObject>(kHandName);
        auto picture = std::make_unique<SceneObject>("IdleHandPicture");
        auto& sprite = picture->add<SpriteRenderer>();
        sprite.image = "common/hint_hand";
        sprite.sortingOrder = kSortingOrder;
        hand->addChild(std::move(picture));
        hand_ = frame.scene.addRoot(std::move(hand));
    }
    hangs_ = gesture.from.y > kHangsAbove;
    SceneObject& picture = *hand_->children().front();
    picture.setLocalPosition(hangs_ ? upsideDown(kPictureFromTip) : kPictureFromTip);
    if (auto* sprite = picture.get<SpriteRenderer>()) sprite->flipY = hangs_;
    hand_->setActive(true);
    shown_ = gesture;
    shownAt_ = frame.clock.time;
    frame.trace.emit("hint", {{"action", "shown"},
                              {"what", gesture.what},
                              {"kind", gesture.kind == Gesture::Kind::Drag ? "drag" : "tap"}});
}

void IdleHint::hide(FrameContext& frame) {
    if (hand_) hand_->setActive(false);
    shown_.reset();
    frame.trace.emit("hint", {{"action", "hidden"}});
}

void IdleHint::animate(double sinceShown) {
    if (!hand_ || !shown_ || hand_->children().empty()) return;
    const Pose pose = poseAt(*shown_, sinceShown);
    const float hovering = (pose.scale - kPressing) / (kHovering - kPressing);
    hand_->setPosition(pose.at + (hangs_ ? upsideDown(kHoverOffset) : kHoverOffset) * hovering);
    hand_->setLocalScale({pose.scale, pose.scale, 1});
    if (auto* sprite = hand_->children().front()->get<SpriteRenderer>())
        sprite->color.a = pose.alpha;
}

}  // namespace cake
