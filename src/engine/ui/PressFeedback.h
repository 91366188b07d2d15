#pragma once

#include "engine/base/Vec3.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"

namespace cake {

class SceneObject;

// What a touched thing does at once, before whatever its tap sets going: a button squashes under
// the finger and comes back up when it lifts, a prop swells a little as it is picked up, a prop
// that cannot be picked up yet shakes its head.
//
// The size is multiplied and the turn added on top of what tweens and scripts give the object in
// the same frame (this runs after the tweens), so an arrival, a pulse or a ping-pong running on it
// goes on underneath and is found again, untouched, once the feedback is over.
class PressFeedback : public Component {
  public:
    static const ClassInfo& classInfo();
    // The object's own, made the first time anything touches it.
    static PressFeedback& of(SceneObject& object);

    // A button pressed: it squashes under the finger and clicks at once (the scene's
    // "BtnSound", where the scene has one), until letGo().
    void press();
    void letGo();
    // Stays squashed for the rest of the object's life: a button whose tap is taking the child to
    // another scene shows it was pressed until the scene goes.
    void holdDown();
    void pop();
    void wiggle();
    bool down() const { return down_ || heldDown_; }

    // The object as it stands without our part, for as long as this lives: where a finger lifted
    // is judged against the button the child pressed, not the smaller one the press made of it.
    class AtRest {
      public:
        explicit AtRest(SceneObject& object);
        ~AtRest();
        AtRest(const AtRest&) = delete;
        AtRest& operator=(const AtRest&) = delete;

      private:
        PressFeedback* feedback_ = nullptr;
    };

    bool ticks() const override { return true; }
    void tick(float dt) override;
    // Hidden half-way: it comes back at rest, not squashed or tilted.
    void onDeactivated() override;
    void onCopied() override;

  private:
    void apply(float factor, float turn);
    void settle();

    float squash_ = 1;
    bool down_ = false;
    bool heldDown_ = false;
    float popAge_ = -1;  // seconds since the pop began; negative when none runs
    float wiggleAge_ = -1;
    // What the object had under our part, and what we last wrote: a value that differs from what
    // we wrote was set by someone else, and becomes the new one under our part.
    bool applied_ = false;
    Vec3 baseScale_, baseTurn_, wroteScale_, wroteTurn_;
};

}  // namespace cake
