#include "engine/ui/PressFeedback.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/SoundSource.h"
#include "engine/core/ClassTable.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace cake {

namespace {
// Quick enough to show in the frame the finger lands, deep enough to see on a phone at arm's
// length; the way back is a little slower, so the lift reads as a release.
constexpr float kSquashed = 0.88f;
constexpr float kSquashSeconds = 0.05f;
constexpr float kReleaseSeconds = 0.12f;
constexpr float kPopGrowth = 0.12f;
constexpr float kPopSeconds = 0.18f;
constexpr float kWiggleDegrees = 8;
constexpr float kWiggleSeconds = 0.4f;
constexpr float kWiggleShakes = 2;
}  // namespace

const ClassInfo& PressFeedback::classInfo() {
    static const ClassInfo info = ClassTable<PressFeedback>("PressFeedback").build();
    return info;
}

PressFeedback& PressFeedback::of(SceneObject& object) {
    if (auto* mine = object.get<PressFeedback>()) return *mine;
    return object.add<PressFeedback>();
}

void PressFeedback::letGo() {
    down_ = false;
}

void PressFeedback::holdDown() {
    heldDown_ = true;
}

void PressFeedback::press() {
    down_ = true;
    Scene* scene = object().scene();
    SceneObject* sound = scene ? scene->find("BtnSound") : nullptr;
    if (auto* source = sound ? sound->get<SoundSource>() : nullptr) source->play();
}

void PressFeedback::pop() {
    popAge_ = 0;
}

void PressFeedback::wiggle() {
    wiggleAge_ = 0;
}

void PressFeedback::tick(float dt) {
    if (down())
        squash_ = std::max(kSquashed, squash_ - dt * (1 - kSquashed) / kSquashSeconds);
    else
        squash_ = std::min(1.0f, squash_ + dt * (1 - kSquashed) / kReleaseSeconds);

    float grow = 1;
    if (popAge_ >= 0) {
        popAge_ += dt;
        if (popAge_ < kPopSeconds)
            grow += kPopGrowth * std::sin(std::numbers::pi_v<float> * popAge_ / kPopSeconds);
        else
            popAge_ = -1;
    }
    float turn = 0;
    if (wiggleAge_ >= 0) {
        wiggleAge_ += dt;
        if (wiggleAge_ < kWiggleSeconds) {
            float k = wiggleAge_ / kWiggleSeconds;
            turn = kWiggleDegrees * (1 - k) *
                   std::sin(2 * std::numbers::pi_v<float> * kWiggleShakes * k);
        } else {
            wiggleAge_ = -1;
        }
    }
    apply(squash_ * grow, turn);
}

void PressFeedback::apply(float factor, float turn) {
    SceneObject& o = object();
    const Vec3 scale = o.localScale();
    const Vec3 rotation = o.localRotation();
    if (!applied_ || !(scale == wroteScale_)) baseScale_ = scale;
    if (!applied_ || !(rotation == wroteTurn_)) baseTurn_ = rotation;
    if (factor == 1 && turn == 0) {
        settle();
        return;
    }
    wroteScale_ = {baseScale_.x * factor, baseScale_.y * factor, baseScale_.z};
    wroteTurn_ = {baseTurn_.x, baseTurn_.y, baseTurn_.z + turn};
    o.setLocalScale(wroteScale_);
    o.setLocalRotation(wroteTurn_);
    applied_ = true;
}

// Gives the object back what it had under our part, where nobody has set anything since.
void PressFeedback::settle() {
    if (!applied_) return;
    SceneObject& o = object();
    if (o.localScale() == wroteScale_) o.setLocalScale(baseScale_);
    if (o.localRotation() == wroteTurn_) o.setLocalRotation(baseTurn_);
    applied_ = false;
}

PressFeedback::AtRest::AtRest(SceneObject& object) {
    auto* feedback = object.get<PressFeedback>();
    if (!feedback || !feedback->applied_) return;
    if (!(object.localScale() == feedback->wroteScale_) ||
        !(object.localRotation() == feedback->wroteTurn_))
        return;
    feedback_ = feedback;
    object.setLocalScale(feedback->baseScale_);
    object.setLocalRotation(feedback->baseTurn_);
}

PressFeedback::AtRest::~AtRest() {
    if (!feedback_) return;
    feedback_->object().setLocalScale(feedback_->wroteScale_);
    feedback_->object().setLocalRotation(feedback_->wroteTurn_);
}

void PressFeedback::onDeactivated() {
    settle();
    squash_ = 1;
    down_ = false;
    popAge_ = wiggleAge_ = -1;
}

void PressFeedback::onCopied() {
    // The copy took the object's size and turn as they were, our part included; what we wrote
    // came along too, so its own ticks let it spring back to rest.
    down_ = heldDown_ = false;
    popAge_ = wiggleAge_ = -1;
}

}  // namespace cake
