#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace cake {

// A declared object a component's class table says it works with, which the scene lacks (or
// which lacks the component).
struct DeclaredObjectFault {
    Component* component;
    std::string message;  // worded like the fault a step would hit on it in play
};

// Every declared object of every component in the trees, but the kept ones, looked for among
// the trees' objects, active or not: what a scene needs before its first creation step.
std::vector<DeclaredObjectFault> missingDeclaredObjects(
    const std::vector<std::unique_ptr<SceneObject>>& roots);

}  // namespace cake
