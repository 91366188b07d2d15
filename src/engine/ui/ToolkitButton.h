#pragma once

#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace cake {

class SceneObject;

// A tappable button of the sprite toolkit. Touch routing presses it when its object's collider is
// the one touched: `ActionDown` goes out on the press, `ActionUp` on a completed tap (released over
// the same button), both to the scripts of `target`. A disabled button ignores touches; its
// collider still catches them, so it also shields whatever lies underneath.
//
// An enabled button answers the press itself, whatever its messages do: it squashes under the
// finger, back up when the finger lifts, and clicks at once (the scene's "BtnSound"), so no
// handler plays the click of its own.
class ToolkitButton : public Component {
  public:
    static const ClassInfo& classInfo();

    ObjectRef target;    // unset: the button's own object
    int itemNumber = 0;  // when not 0, ActionUp carries it as its integer argument
    // A tap that takes the child to another scene a moment later: the button stays pressed until
    // the scene goes, so nobody taps it again meanwhile.
    bool holdsPressed = false;

    const std::string& actionDown() const { return actionDown_; }
    const std::string& actionUp() const { return actionUp_; }
    // Sequences move on by pointing the next tap at another handler.
    void setActionUp(std::string message) { actionUp_ = std::move(message); }

    SceneObject& targetObject() const { return target ? *target : object(); }

    // Touch routing's press of this button, and a tap completed on it (its ActionUp about to go);
    // the button comes back up with the end of the touch, through its object's PressFeedback.
    void press();
    void tapped();

  private:
    std::string actionDown_;
    std::string actionUp_;
};

}  // namespace cake
