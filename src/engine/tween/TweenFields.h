#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/core/ClassInfo.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenRequest.h"

namespace cake::fields {

// Scene-file readers for script fields that pick a curve or a loop type, for ClassTable's
// custom(): a name ("easeOutBack", "pingPong") or its index in the list.
Ease readEase(const nlohmann::json& v, FieldContext& ctx);
LoopType readLoopType(const nlohmann::json& v, FieldContext& ctx);

}  // namespace cake::fields
