#pragma once

#include <string>

namespace cake {

class SceneObject;
class FieldContext;

// Scene-file check for a control that sends `message` to `target`: some script on the target must
// have a handler or routine of that name. An empty name sends nothing and is always fine.
void checkMessageTarget(const SceneObject& target, const std::string& field,
                        const std::string& message, FieldContext& ctx);

// A control that can only be pressed through its object's collider fails the file without one.
void checkHasCollider(const SceneObject& object, const std::string& control, FieldContext& ctx);

}  // namespace cake
