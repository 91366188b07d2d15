#include "engine/scenefile/SceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/base/JsonReading.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/FieldReaders.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/scenefile/PictureFile.h"
#include "engine/services/AssetPaths.h"

namespace cake {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxSceneFileBytes = 8 * 1024 * 1024;
// The prefabs one scene brings in, each use counted: a prefab may be used many times, and each
// use is read and kept while the scene is built. Ours use one of 10 KB.
constexpr std::uintmax_t kMostPrefabBytes = 8 * 1024 * 1024;
// A scene a child plays has tens of objects; thousands mean a broken or hostile file. Prefabs'
// objects count where they are used.
constexpr int kMostObjects = 5000;
// How deep objects nest, prefabs included. Building, drawing and tearing down a tree walk it by
// recursion, and a phone's main thread may have 1 MB of stack; ours nest 7 deep, and one file
// alone cannot nest more than some 48 under the JSON depth limit.
constexpr int kMostObjectDepth = 64;
// Live particles of all a scene's emitters together (their maxParticles, templates and prefabs
// included): as many as one emitter may hold. Our busiest scene has 712.
constexpr int kMostSceneParticles = ParticleEmitter::kMostParticles;
// The area of all the distinct pictures a scene shows, in square world units: each is drawn at
// the screen's density, so this is the scene's picture memory. One screen is about 100; our
// busiest scene has 485.
constexpr double kMostScenePictureArea = 2000;
// How far an object may be stretched: beyond this a picture would cover the screen many times over.
constexpr float kMostScale = 1000;

struct PendingComponent {
    Component* component;
    const ClassInfo* info;
    const json* source;
    std::string where;
};

// One build: the names of the file's objects, the components waiting for their fields, and the
// place in the file that is being read, for messages.
class Build : public FieldContext {
  public:
    Build(const ClassRegistry& registry, const AssetPaths& assets, std::string file)
        : registry_(registry), assets_(assets), file_(std::move(file)) {}

    std::function<SceneObject*(const std::string&)> fallback;

    // Pictures are measured while a scene file is loaded; a copy made in play shows the
    // pictures its template showed then.
    bool measurePictures = true;

    std::unique_ptr<SceneObject> createObject(const json& j, const std::string& where,
                                              int depth = 1) {
        where_ = where;
        if (!j.is_object()) fail("an object must be a JSON object");
        if (depth > kMostObjectDepth)
            fail("objects nest at most " + std::to_string(kMostObjectDepth) +
                 " deep, prefabs included");
        // A prefab's use is no object of its own: the prefab's object stands in its place.
        if (j.contains("prefab")) return createFromPrefab(j, where, depth);
        if (++objects_ > kMostObjects)
            fail("more than " + std::to_string(kMostObjects) +
                 " objects in one scene, prefabs included");
        static const std::set<std::string> keys = {"name",  "active",     "position", "rotation",
                                                   "scale", "components", "children", "note"};
        for (auto& [k, _] : j.items())
            if (!keys.count(k))
                failAt(where + "/" + excerpt(k), "unknown key \"" + excerpt(k) + "\"");
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            failAt(where + "/name", "every object needs a non-empty \"name\"");
        auto obj = std::make_unique<SceneObject>(j["name"].get<std::string>());
        if (j.contains("active")) {
            where_ = where + "/active";
            obj->setActive(fields::readBool(j["active"], *this));
        }
        if (j.contains("position")) {
            where_ = where + "/position";
            obj->setLocalPosition(fields::readVec3(j["position"], *this));
        }
        if (j.contains("rotation")) {
            where_ = where + "/rotation";
            Vec3 r = fields::readVec3(j["rotation"], *this);
            obj->setLocalRotation(r);
        }
        if (j.contains("scale")) {
            where_ = where + "/scale";
            Vec3 s = fields::readVec3(j["scale"], *this);
            if (std::abs(s.x) > kMostScale || std::abs(s.y) > kMostScale ||
                std::abs(s.z) > kMostScale)
                fail("a scale is at most " + std::to_string(static_cast<int>(kMostScale)) +
                     " each way");
            if (j["scale"].size() == 2) s.z = 1;  // a 2D prop's depth scale stays 1 unless given
            obj->setLocalScale(s);
        }
        names_.emplace(obj->name(), obj.get());
        if (j.contains("components")) {
            const json& list = j["components"];
            if (!list.is_array()) failAt(where + "/components", "expected a list");
            for (size_t i = 0; i < list.size(); ++i)
                addComponent(*obj, list[i], where + "/components/" + std::to_string(i));
        }
        if (j.contains("children")) {
            const json& list = j["children"];
            if (!list.is_array()) failAt(where + "/children", "expected a list");
            for (size_t i = 0; i < list.size(); ++i)
                obj->addChild(
                    createObject(list[i], where + "/children/" + std::to_string(i), depth + 1));
        }
        return obj;
    }

    void setFields() {
        for (auto& p : pending_) {
            for (auto& [key, value] : p.source->items()) {
                if (key == "type" || key == "note") continue;
                where_ = p.where + "/" + key;
                auto it = p.info->fields.find(key);
                if (it == p.info->fields.end())
                    fail("\"" + p.info->name + "\" has no field \"" + excerpt(key) + "\"" +
                         knownFields(*p.info));
                it->second.set(*p.component, value, *this);
            }
        }
        for (auto& p : pending_) {
            if (!p.info->validate) continue;
            where_ = p.where;
            p.info->validate(*p.component, *this);
        }
    }

    // What the scene holds in all, each part within its own limits.
    void checkTotals() {
        long particles = 0;
        for (auto& p : pending_) {
            auto* emitter = dynamic_cast<const ParticleEmitter*>(p.component);
            if (!emitter) continue;
            particles += emitter->maxParticles;
            if (particles > kMostSceneParticles)
                failAt(p.where, "a scene's particle emitters hold at most " +
                                    std::to_string(kMostSceneParticles) +
                                    " particles in all (maxParticles); this one brings them to " +
                                    std::to_string(particles));
        }
    }

    void addName(SceneObject& o) { names_.emplace(o.name(), &o); }

    SceneObject* resolveObject(const json& value) override {
        if (!value.is_string())
            fail("expected an object reference \"@Name\", got " + excerpt(value));
        auto s = value.get<std::string>();
        if (s.size() < 2 || s[0] != '@')
            fail("an object reference is written \"@Name\", got " + excerpt(value));
        auto name = s.substr(1);
        if (auto it = names_.find(name); it != names_.end()) return it->second;
        if (fallback)
            if (auto* o = fallback(name)) return o;
        raise("no object named \"" + excerpt(name) + "\" in this file");
    }

    void checkImage(const std::string& image) override {
        if (!AssetPaths::isSafeName(image))
            fail("\"" + excerpt(image) + "\" is not a valid image name");
        auto file = assets_.image(image);
        if (!file) fail("no image \"" + image + "\" (assets/art/" + image + ".svg)");
        if (!measurePictures || !pictures_.insert(image).second) return;
        auto measured = measurePicture(*file);
        if (!measured.box)
            fail("picture \"" + image + "\" (assets/art/" + image + file->extension().string() +
                 "): " + measured.error);
        // 100 SVG units to a world unit.
        pictureArea_ += static_cast<double>(measured.box->width) * measured.box->height / 1e4;
        if (pictureArea_ > kMostScenePictureArea)
            fail("a scene's pictures cover at most " +
                 std::to_string(static_cast<int>(kMostScenePictureArea)) +
                 " square world units in all; \"" + image + "\" brings them to " +
                 std::to_string(static_cast<long>(pictureArea_)));
    }

    void checkSound(const std::string& sound) override {
        if (!AssetPaths::isSafeName(sound))
            fail("\"" + excerpt(sound) + "\" is not a valid sound name");
        std::error_code ec;
        bool recipe = fs::is_regular_file(assets_.root() / "sounds" / (sound + ".sfx"), ec);
        if (!recipe && !assets_.sound(sound))
            fail("no sound \"" + sound + "\" (assets/sounds/" + sound + ".sfx, .wav or .ogg)");
    }

    [[noreturn]] void fail(const std::string& message) override { raise(message); }
    [[noreturn]] void failAt(const std::string& where, const std::string& message) {
        where_ = where;
        raise(message);
    }
    // Not virtual, so every build type can see that a fault never returns.
    [[noreturn]] void raise(const std::string& message) const {
        throw SceneFileError(file_, where_, message);
    }

  private:
    // {"prefab": "PausePanel", "name"?, "active"?, "position"?, "rotation"?, "scale"?}: the one
    // object of assets/prefabs/PausePanel.json, with those keys given here instead of there. Its
    // "@Name" references reach the scene's objects as well as its own.
    std::unique_ptr<SceneObject> createFromPrefab(const json& j, const std::string& where,
                                                  int depth) {
        static const std::set<std::string> keys = {"prefab",   "name",  "active", "position",
                                                   "rotation", "scale", "note"};
        for (auto& [k, _] : j.items())
            if (!keys.count(k))
                failAt(where + "/" + excerpt(k),
                       "unknown key \"" + excerpt(k) + "\" beside \"prefab\"");
        where_ = where + "/prefab";
        if (!j["prefab"].is_string()) fail("a prefab is named by a string");
        auto name = j["prefab"].get<std::string>();
        if (!AssetPaths::isSafeName(name)) fail("\"" + name + "\" is not a valid prefab name");
        if (std::find(prefabStack_.begin(), prefabStack_.end(), name) != prefabStack_.end())
            fail("prefab \"" + name + "\" contains itself");
        fs::path file = assets_.root() / "prefabs" / (name + ".json");
        std::error_code ec;
        if (!fs::is_regular_file(file, ec))
            fail("no prefab \"" + name + "\" (assets/prefabs/" + name + ".json)");
        auto bytes = fs::file_size(file, ec);
        if (bytes > kMaxSceneFileBytes) fail("prefab \"" + name + "\" is too large");
        prefabBytes_ += bytes;
        if (prefabBytes_ > kMostPrefabBytes)
            fail("the prefabs of one scene, each use counted, are at most " +
                 std::to_string(kMostPrefabBytes / (1024 * 1024)) + " MB of text");
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        json object;
        if (auto fault = parseJson(text.str(), object))
            fail("prefab \"" + name + "\": " + lineAndColumn(text.str(), fault->byte) + ": " +
                 fault->message);
        if (!object.is_object()) fail("prefab \"" + name + "\" must hold one object");
        for (const char* k : {"name", "active", "position", "rotation", "scale"})
            if (j.contains(k)) object[k] = j[k];
        // Components keep pointing into their source until the fields are set: keep it alive.
        prefabs_.push_back(std::make_unique<json>(std::move(object)));
        prefabStack_.push_back(name);
        auto built = createObject(*prefabs_.back(), where + "(prefab " + name + ")", depth);
        prefabStack_.pop_back();
        return built;
    }

    void addComponent(SceneObject& obj, const json& j, const std::string& where) {
        where_ = where;
        if (!j.is_object()) fail("a component must be a JSON object");
        if (!j.contains("type") || !j["type"].is_string())
            failAt(where + "/type", "every component needs a \"type\"");
        auto type = j["type"].get<std::string>();
        const ClassInfo* info = registry_.find(type);
        if (!info) failAt(where + "/type", "unknown component or script \"" + excerpt(type) + "\"");
        auto component = info->create();
        Component& ref = obj.addComponent(std::move(component), *info);
        pending_.push_back({&ref, info, &j, where});
    }

    static std::string knownFields(const ClassInfo& info) {
        if (info.fields.empty()) return " (it has no fields)";
        std::string s = " (fields: ";
        bool first = true;
        for (auto& [k, _] : info.fields) {
            s += (first ? "" : ", ") + k;
            first = false;
        }
        return s + ")";
    }

    const ClassRegistry& registry_;
    const AssetPaths& assets_;
    std::string file_;
    std::string where_ = "/";
    int objects_ = 0;
    std::uintmax_t prefabBytes_ = 0;
    std::set<std::string> pictures_;  // measured already
    double pictureArea_ = 0;
    std::map<std::string, SceneObject*> names_;  // first object of a name wins, in file order
    std::vector<PendingComponent> pending_;
    std::vector<std::unique_ptr<json>> prefabs_;
    std::vector<std::string> prefabStack_;
};

}  // namespace

BuiltScene SceneBuilder::loadFile(const fs::path& file) const {
    std::error_code ec;
    auto label = file.filename().string();
    if (!fs::is_regular_file(file, ec))
        throw SceneFileError(file.string(), "/", "scene file not found");
    if (fs::file_size(file, ec) > kMaxSceneFileBytes)
        throw SceneFileError(file.string(), "/", "scene file too large");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneFileError(file.string(), "/", "cannot be read");
    std::ostringstream buf;
    buf << in.rdbuf();
    return loadText(buf.str(), file.string());
}

// A value the readers let through but nlohmann still refuses is a fault of the file too, not a
// crash.
BuiltScene SceneBuilder::loadText(const std::string& text, const std::string& fileLabel) const try {
    json doc;
    if (auto fault = parseJson(text, doc))
        throw SceneFileError(fileLabel, lineAndColumn(text, fault->byte), fault->message);
    Build build(registry_, assets_, fileLabel);
    if (!doc.is_object()) build.failAt("/", "a scene file is a JSON object");
    static const std::set<std::string> keys = {"name", "objects", "templates", "note"};
    for (auto& [k, _] : doc.items())
        if (!keys.count(k)) build.failAt("/" + excerpt(k), "unknown key \"" + excerpt(k) + "\"");
    if (!doc.contains("objects") || !doc["objects"].is_array())
        build.failAt("/objects", "expected a list of objects");

    BuiltScene out;
    out.file = fileLabel;
    const json& objects = doc["objects"];
    for (size_t i = 0; i < objects.size(); ++i)
        out.roots.push_back(build.createObject(objects[i], "/objects/" + std::to_string(i)));
    if (doc.contains("templates")) {
        const json& list = doc["templates"];
        if (!list.is_array()) build.failAt("/templates", "expected a list of objects");
        for (size_t i = 0; i < list.size(); ++i) {
            std::string where = "/templates/" + std::to_string(i);
            out.templates.push_back(
                {build.createObject(list[i], where), list[i], fileLabel, where});
        }
    }
    build.setFields();
    build.checkTotals();
    return out;
} catch (const json::exception& e) {
    throw SceneFileError(fileLabel, "/", excerpt(std::string(e.what()), 160));
}

std::unique_ptr<SceneObject> SceneBuilder::buildCopy(
    const SceneTemplate& t, const std::function<SceneObject*(const std::string&)>& lookup) const {
    Build build(registry_, assets_, t.file);
    build.fallback = lookup;
    build.measurePictures = false;
    auto copy = build.createObject(t.source, t.where);
    build.setFields();
    return copy;
}

}  // namespace cake
