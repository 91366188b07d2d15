#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TimedRoutine.h"

namespace cake {

class SceneObject;

// What a field setter needs from the scene file being read: references to other objects of the
// file, checks that named art and sounds exist, and a way to report a fault at the right place.
class FieldContext {
  public:
    virtual ~FieldContext() = default;
    // "@Name" -> the object of that name in the file (active or not); anything else is a fault.
    virtual SceneObject* resolveObject(const nlohmann::json& value) = 0;
    virtual void checkImage(const std::string& image) = 0;
    virtual void checkSound(const std::string& sound) = 0;
    [[noreturn]] virtual void fail(const std::string& message) = 0;
};

// Where a copy of a live tree sends a reference: to the copy of the object when the object is
// inside the copied tree, else to the object itself.
using ObjectRemap = std::function<SceneObject*(SceneObject*)>;

struct FieldInfo {
    std::string kind;  // for messages and docs: "int", "float", "object", "image", ...
    std::function<void(Component&, const nlohmann::json&, FieldContext&)> set;
    std::function<void(Component&, const ObjectRemap&)> remap;  // object fields only
};

struct HandlerInfo {
    std::function<void(Component&, std::optional<int>)> call;
};

struct RoutineInfo {
    std::function<TimedRoutine(Component&, std::optional<int>)> make;
};

// An object of its scene a script works with, by name. The scene file must have it, with the
// component, unless it is kept: one the script makes itself or that a kept object brings along
// from the scene before.
struct UseInfo {
    std::string name;
    std::string type;  // a component class, or "object" for the object itself
    bool kept = false;
    std::function<bool(const SceneObject&)> fits;  // has the component
    std::function<void(Component&)> bind;
};

// The class table of one component or script class: how the scene files create it and set its
// fields, and which handlers and routines buttons and delayed calls can reach by name.
class ClassInfo {
  public:
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    // A new component like the given one, field values and state included, not yet attached.
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::map<std::string, FieldInfo, std::less<>> fields;
    std::map<std::string, HandlerInfo, std::less<>> handlers;
    std::map<std::string, RoutineInfo, std::less<>> routines;
    // The objects of its scene the class works with, in the order of its table.
    std::vector<UseInfo> uses;
    // Scripts the class puts on objects in play: their objects are needed in its scene too.
    std::vector<const ClassInfo*> attaches;
    bool isScript = false;
    // Checks that need the whole file in place (a button's message exists on its target).
    std::function<void(const Component&, FieldContext&)> validate;

    bool responds(std::string_view message) const {
        return handlers.count(message) || routines.count(message);
    }
};

}  // namespace cake
