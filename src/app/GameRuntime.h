#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/base/Clock.h"
#include "engine/gate/ParentalGate.h"
#include "engine/runtime/Engine.h"
#include "engine/scenefile/ClassRegistry.h"
#include "engine/scenefile/SceneCatalogue.h"
#include "engine/scenefile/SceneFlow.h"
#include "engine/services/AssetPaths.h"
#include "engine/services/BuildSettings.h"
#include "engine/services/GalleryStore.h"
#include "engine/services/Links.h"
#include "engine/services/Log.h"
#include "engine/services/Quit.h"
#include "engine/services/Random.h"
#include "engine/services/Services.h"
#include "engine/services/SettingsStorage.h"
#include "engine/services/StoredSettings.h"
#include "engine/services/Trace.h"

namespace cake {

class IdleHint;

// Everything one run of the game needs, wired together: the services, the class list, the scene
// catalogue and the engine. The app builds one with the real services; tests build one with the
// test ones and drive it through input, exactly as a child would.
class GameRuntime {
  public:
    struct Config {
        explicit Config(AssetPaths a) : assets(std::move(a)) {}
        AssetPaths assets;
        std::unique_ptr<SettingsStorage> storage;  // default: in memory
        std::unique_ptr<Log> log;                  // default: in memory
        std::unique_ptr<LinkSystem> links;         // default: recording
        // default: timed from the clip lengths; given the clock once it exists
        std::function<std::unique_ptr<AudioOutput>(const Clock&)> audio;
        std::optional<std::uint64_t> seed;
        std::optional<BuildSettings> build;      // default: assets/build.json
        std::function<void(Trace&)> traceSetup;  // attach listeners before anything happens
        bool idleHint = true;                    // off while the demo robot plays
        SceneFlow flow;                          // default: the game's scene order
        // The finished cakes' pictures; default: no folder, so none is kept.
        std::filesystem::path galleryFolder;
    };

    explicit GameRuntime(Config config);  // throws std::runtime_error for a broken build setup
    ~GameRuntime();

    Engine& engine() { return *engine_; }
    Services& services() { return *services_; }
    Trace& trace() { return trace_; }
    Log& log() { return *log_; }
    StoredSettings& settings() { return *settings_; }
    const AssetPaths& assets() const { return assets_; }
    const BuildSettings& build() const { return build_; }
    Clock& clock() { return clock_; }
    AudioOutput& audio() { return *audio_; }
    GalleryStore& gallery() { return *gallery_; }
    LinkSystem& linkSystem() { return *linkSystem_; }
    // Tests may add classes of their own before the first scene loads.
    ClassRegistry& registry() { return registry_; }
    Links& links() { return *links_; }
    // The grown-ups' gate in front of links, when the build has it on.
    ParentalGate* gate() { return gate_.get(); }
    // The pointing hand that shows a waiting child the next gesture; none when it was left off.
    IdleHint* idleHint() { return hint_.get(); }

    // Seconds a sound clip lasts, read from its file (1 s where it cannot be told).
    double clipLength(const std::string& clip) const;

  private:
    AssetPaths assets_;
    BuildSettings build_;
    Clock clock_;
    Trace trace_;
    std::unique_ptr<Log> log_;
    std::unique_ptr<SettingsStorage> storage_;
    std::unique_ptr<StoredSettings> settings_;
    std::unique_ptr<LinkSystem> linkSystem_;
    std::unique_ptr<Links> links_;
    std::unique_ptr<Quit> quit_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<AudioOutput> audio_;
    std::unique_ptr<GalleryStore> gallery_;
    std::unique_ptr<Services> services_;
    ClassRegistry registry_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<ParentalGate> gate_;
    std::unique_ptr<IdleHint> hint_;
    mutable std::map<std::string, double> clipLengths_;
};

}  // namespace cake
