#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/SceneObject.h"

namespace cake {

class Script;

// The untyped half of Uses: which script asks, and for which name.
class UsedObject {
  public:
    // The engine binds every declared object of a script when the script joins a scene, so a
    // copied script asks through itself, not through the script it was copied from.
    void bind(const Script& owner, std::string_view name) {
        owner_ = &owner;
        name_ = name;
    }
    std::string_view name() const { return name_; }
    // The active object of that name, whatever its components, or the step that asked stops
    // here (MissingObject).
    SceneObject& object() const;
    // The active object of that name, whatever its components, or null.
    SceneObject* findObject() const;

  protected:
    [[noreturn]] static void noComponent(const SceneObject& object, const std::string& type);

  private:
    const Script* owner_ = nullptr;
    std::string_view name_;  // the class table's own copy of the name
};

// An object of its scene a script works with, found by the name its class table gives it:
//
//     Uses<ToolkitButton> onBtn;                 // in the class
//     .uses("ONBtn", &SceneTwo::onBtn)           // in its class table, the one place of the name
//     onBtn->setEnabled(false);                  // in a step
//
// The scene is asked each time, as props come and go: an object that is not active now, or that
// lacks the component, stops the step like any missing prop. A scene that lacks the object (or
// the component) altogether is reported when it loads, and by --check.
template <class T>
class Uses : public UsedObject {
  public:
    T& get() const {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return object();
        } else {
            SceneObject& o = object();
            if (auto* c = o.get<T>()) return *c;
            noComponent(o, T::classInfo().name);
        }
    }
    T& operator*() const { return get(); }
    T* operator->() const { return &get(); }

    // Null where the scene has none active (or it lacks the component): for the scripts that go
    // on without it.
    T* find() const {
        SceneObject* o = findObject();
        if constexpr (std::is_same_v<T, SceneObject>)
            return o;
        else
            return o ? o->get<T>() : nullptr;
    }
};

}  // namespace cake
