#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/scenefile/ClassRegistry.h"
#include "engine/scenefile/SceneFileError.h"

namespace cake {

class AssetPaths;

// An object a scene keeps out of the scene graph, to make copies of at run time.
struct SceneTemplate {
    std::unique_ptr<SceneObject> original;
    nlohmann::json source;
    std::string file;
    std::string where;
};

struct BuiltScene {
    std::string file;
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::vector<SceneTemplate> templates;
};

// Turns scene files into objects, components and scripts, checking everything on the way: an
// unknown key, class, field, handler, image or object reference is a SceneFileError, never a crash.
class SceneBuilder {
  public:
    SceneBuilder(const ClassRegistry& registry, const AssetPaths& assets)
        : registry_(registry), assets_(assets) {}

    BuiltScene loadFile(const std::filesystem::path& file) const;
    BuiltScene loadText(const std::string& text, const std::string& fileLabel) const;

    // A fresh copy of a template. "@Name" references inside it go to its own objects first, then
    // to whatever `lookup` finds in the live scene.
    std::unique_ptr<SceneObject> buildCopy(
        const SceneTemplate& t,
        const std::function<SceneObject*(const std::string&)>& lookup) const;

  private:
    const ClassRegistry& registry_;
    const AssetPaths& assets_;
};

}  // namespace cake
