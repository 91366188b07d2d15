#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/base/Vec3.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/ObjectRef.h"

namespace cake::fields {

// Each reader takes one JSON value of a scene file and either returns the value or reports a
// fault through the context, which names the file and the place.
int readInt(const nlohmann::json& v, FieldContext& ctx);
float readFloat(const nlohmann::json& v, FieldContext& ctx);
bool readBool(const nlohmann::json& v, FieldContext& ctx);
std::string readString(const nlohmann::json& v, FieldContext& ctx);
Vec3 readVec3(const nlohmann::json& v, FieldContext& ctx);  // [x, y] or [x, y, z]
Vec2 readVec2(const nlohmann::json& v, FieldContext& ctx);
Color readColor(const nlohmann::json& v, FieldContext& ctx);  // "#rrggbb", "#rrggbbaa" or [r,g,b,a]
SceneObject* readObject(const nlohmann::json& v, FieldContext& ctx);
std::vector<ObjectRef> readObjects(const nlohmann::json& v, FieldContext& ctx);
std::vector<std::string> readStrings(const nlohmann::json& v, FieldContext& ctx);
std::string readImage(const nlohmann::json& v, FieldContext& ctx);
std::vector<std::string> readImages(const nlohmann::json& v, FieldContext& ctx);
std::string readSound(const nlohmann::json& v, FieldContext& ctx);
// An enumeration given by its index or by one of its names.
int readEnum(const nlohmann::json& v, const std::vector<std::string>& names, FieldContext& ctx);

}  // namespace cake::fields
