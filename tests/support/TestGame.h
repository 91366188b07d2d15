#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/GameRuntime.h"

namespace cake::test {

// A folder that disappears with the test.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    void write(const std::string& name, const std::string& text) const;

  private:
    std::filesystem::path path_;
};

// The real assets of the game (scenes, art, sounds).
AssetPaths realAssets();

using Scenes = std::vector<std::pair<std::string, std::string>>;

// An assets folder made for one test: the given scene files in build order, with the real art,
// sounds and build settings beside them.
class SceneFolder {
  public:
    explicit SceneFolder(std::vector<std::pair<std::string, std::string>> scenes);
    AssetPaths assets() const;
    const std::filesystem::path& root() const { return root_; }

  private:
    TempDir dir_;
    std::filesystem::path root_;
};

// A whole game with test services, driven frame by frame. Every trace event is kept.
class TestGame {
  public:
    struct Options {
        std::optional<AssetPaths> assets;  // default: the real ones
        SettingsMap settings;              // what earlier runs left
        std::uint64_t seed = 1;
        std::optional<BuildSettings> build;  // default: assets/build.json
        bool idleHint = true;                // the pointing hand, as in the game
        std::filesystem::path gallery;       // the gallery's folder (none: nothing kept)
    };
    explicit TestGame(Options options);
    TestGame() : TestGame(Options{}) {}

    GameRuntime& runtime() { return *runtime_; }
    Engine& engine() { return runtime_->engine(); }
    Scene& scene() { return engine().scene(); }
    MemoryLog& log() { return *log_; }
    MemorySettingsStorage& storage() { return *storage_; }
    RecordingLinkSystem& linkSystem() { return *links_; }
    const Clock& clock() { return runtime_->clock(); }

    bool begin(const std::string& scene = {});
    void frames(int n);
    // Steps until the game clock reaches t (absolute game time).
    void until(double t);
    void seconds(double s) { until(clock().time + s); }

    // Pointer input in world coordinates, arriving in the next frame.
    void down(float wx, float wy);
    void move(float wx, float wy);
    void up(float wx, float wy);
    void tap(float wx, float wy);  // down in one frame, up in the next
    void back();
    // Taps the middle of the named object, wherever it is now.
    void tapObject(const std::string& name);
    // Answers the grown-ups' gate rightly (or wrongly), through pointer input as a parent would.
    bool passGate(bool rightly = true);

    const std::vector<nlohmann::json>& events() const { return events_; }
    std::vector<nlohmann::json> events(const std::string& kind) const;
    std::vector<std::string> scenesLoaded() const;
    std::vector<std::string> infoLines() const { return log_->texts(Log::Level::Info); }
    std::vector<std::string> errorLines() const { return log_->texts(Log::Level::Error); }

  private:
    std::unique_ptr<GameRuntime> runtime_;
    MemoryLog* log_;
    MemorySettingsStorage* storage_;
    RecordingLinkSystem* links_;
    std::vector<nlohmann::json> events_;
};

}  // namespace cake::test
