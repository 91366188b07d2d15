#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scenefile/SceneFlow.h"

namespace cake {

// The scenes of the game in build order, from assets/scenes/catalogue.json.
class SceneCatalogue {
  public:
    struct Entry {
        std::string name;
        std::string file;
    };

    // Scenes are loaded one at a time, when they are played; a game of a splash, a menu and
    // five cooking steps has no use for more than this.
    static constexpr int kMostScenes = 100;

    static SceneCatalogue load(const std::filesystem::path& file);  // throws SceneFileError
    explicit SceneCatalogue(std::vector<Entry> entries = {}) : entries_(std::move(entries)) {}

    int size() const { return static_cast<int>(entries_.size()); }
    const Entry* at(int buildIndex) const;
    std::optional<int> indexOf(std::string_view name) const;
    const std::vector<Entry>& entries() const { return entries_; }

    // The game's flow, asked by upcomingScene(); without one nothing is ever upcoming.
    void setFlow(SceneFlow flow) { flow_ = std::move(flow); }
    // The scene the game's flow expects after `current`, when it names one of this catalogue.
    const Entry* upcomingScene(std::string_view current) const;

  private:
    std::vector<Entry> entries_;
    SceneFlow flow_;
};

}  // namespace cake
