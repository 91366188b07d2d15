/*
 * Loads the list of scenes from a JSON file and answers lookups by index, by name and by what
 * follows a given scene. load either returns a catalogue with at least one entry or throws a
 * SceneFileError naming the place at fault. An entry's position in the list is its build index, so
 * reordering the file renumbers the scenes.
 */
#include "engine/scenefile/SceneCatalogue.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/JsonReading.h"
#include "engine/scenefile/SceneFileError.h"
#include "engine/services/AssetPaths.h"

namespace cake {

namespace {

// Ours lists 7 scenes in 368 bytes; a hundred, each with a note, still fit many times over.
constexpr std::uintmax_t kMostCatalogueBytes = 64 * 1024;

}  // namespace

SceneCatalogue SceneCatalogue::load(const std::filesystem::path& file) {
    std::error_code ec;
    // A failed size query is let through here; a file that cannot be opened is reported just
    // below.
    if (auto bytes = std::filesystem::file_size(file, ec); !ec && bytes > kMostCatalogueBytes)
        throw SceneFileError(
            file.string(), "/",
            "the catalogue is at most " + std::to_string(kMostCatalogueBytes / 1024) + " KB");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneFileError(file.string(), "/", "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json doc;
    if (auto fault = parseJson(text.str(), doc))
        throw SceneFileError(file.string(), lineAndColumn(text.str(), fault->byte), fault->message);
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        throw SceneFileError(file.string(), "/scenes", "expected a list of scenes");
    std::vector<Entry> entries;
    auto& list = doc["scenes"];
    // Indices start at 0, so the place reported, /scenes/ followed by the limit, is the first
    // entry too many.
    if (list.size() > static_cast<size_t>(kMostScenes))
        throw SceneFileError(
            file.string(), "/scenes/" + std::to_string(kMostScenes),
            "the catalogue lists at most " + std::to_string(kMostScenes) + " scenes");
    for (size_t i = 0; i < list.size(); ++i) {
        std::string where = "/scenes/" + std::to_string(i);
        auto& s = list[i];
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() ||
            !s.contains("file") || !s["file"].is_string())
            throw SceneFileError(file.string(), where,
                                 "each scene needs a \"name\" and a \"file\"");
        Entry e{s["name"].get<std::string>(), s["file"].get<std::string>()};
        // Cuts the five characters of ".json": "Menu.json" has 9, leaving "Menu". The size test
        // needs at least one character before the extension. The slash test below then keeps out
        // names that reach into a folder.
        auto stem = e.file.size() > 5 && e.file.ends_with(".json")
                        ? e.file.substr(0, e.file.size() - 5)
                        : "";
        if (!AssetPaths::isSafeName(stem) || stem.find('/') != std::string::npos)
            throw SceneFileError(file.string(), where + "/file",
                                 "a scene file is a plain NAME.json");
        entries.push_back(std::move(e));
    }
    // The game starts at the first scene: without one there is no game, and --check must say so.
    if (entries.empty())
        throw SceneFileError(file.string(), "/scenes", "the catalogue lists no scenes");
    return SceneCatalogue(std::move(entries));
}

const SceneCatalogue::Entry* SceneCatalogue::at(int buildIndex) const {
    // The negative test must come before the cast, which would turn -1 into a huge index.
    if (buildIndex < 0 || buildIndex >= size()) return nullptr;
    return &entries_[static_cast<size_t>(buildIndex)];
}

// load does not refuse repeated names; the first entry with the name wins, and later ones can be
// reached only by index.
std::optional<int> SceneCatalogue::indexOf(std::string_view name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

// Null covers three cases: no flow is set, the flow names nothing after the current scene, or it
// names a scene the catalogue does not list. Callers cannot tell them apart.
const SceneCatalogue::Entry* SceneCatalogue::upcomingScene(std::string_view current) const {
    if (!flow_) return nullptr;
    std::optional<std::string> next = flow_(current);
    if (!next) return nullptr;
    std::optional<int> index = indexOf(*next);
    return index ? at(*index) : nullptr;
}

}  // namespace cake
