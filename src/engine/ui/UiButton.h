#pragma once

#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace cake {

class SceneObject;

// A user-interface button. It reacts to the pointer going down on it (its object's collider is
// the one hit), not to the release: small fingers often slide off before they lift. It sends
// `onClick` to the scripts of `target` while it is both enabled and interactable; it squashes and
// clicks on that press as a toolkit button does, and comes back up when the finger lifts.
class UiButton : public Component {
  public:
    static const ClassInfo& classInfo();

    ObjectRef target;  // unset: the button's own object
    std::string onClick;
    bool interactable = true;

    void setInteractable(bool value) { interactable = value; }
    bool accepts() const { return enabled() && interactable; }
    SceneObject& targetObject() const { return target ? *target : object(); }

    // Touch routing's press of this button; it comes back up with the end of the touch.
    void press();
};

}  // namespace cake
