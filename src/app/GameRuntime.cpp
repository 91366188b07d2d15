/*
 * Builds the parts of one game run in dependency order and takes them down again in a chosen
 * order. The constructor uses what the Config supplies or falls back to a default, gathers the
 * results into Services, and then creates the engine on top of them. The gate and the idle hint
 * come last because both are made from the running engine and then handed back to it.
 */
#include "app/GameRuntime.h"

#include "engine/audio/ClipLength.h"
#include "engine/audio/TimedAudio.h"
#include "game/GameClasses.h"
#include "game/GameGuides.h"
#include "game/flow/SceneOrder.h"
#include "robot/IdleHint.h"

namespace cake {

GameRuntime::GameRuntime(Config config) : assets_(std::move(config.assets)) {
    build_ = config.build ? *config.build : BuildSettings::load(assets_.root() / "build.json");
    // The trace gets its clock and its listeners before any service is made, so that events from
    // their construction can be heard.
    trace_.setClock(&clock_);
    if (config.traceSetup) config.traceSetup(trace_);
    log_ = config.log ? std::move(config.log) : std::make_unique<MemoryLog>();
    log_->setTrace(&trace_);
    storage_ =
        config.storage ? std::move(config.storage) : std::make_unique<MemorySettingsStorage>();
    settings_ = std::make_unique<StoredSettings>(*storage_, *log_, &trace_);
    linkSystem_ = config.links ? std::move(config.links) : std::make_unique<RecordingLinkSystem>();
    links_ = std::make_unique<Links>(*linkSystem_, *log_, &trace_);
    quit_ = std::make_unique<Quit>(&trace_);
    random_ = config.seed ? std::make_unique<Random>(*config.seed) : std::make_unique<Random>();
    if (config.audio)
        audio_ = config.audio(clock_);
    else
        audio_ = std::make_unique<TimedAudio>(
            clock_, [this](const std::string& clip) { return clipLength(clip); });
    gallery_ = std::make_unique<GalleryStore>(std::move(config.galleryFolder));
    // Each pointer is dereferenced here, so every service must exist by now.
    services_.reset(new Services{*log_, *settings_, *links_, *quit_, *random_, trace_, *audio_,
                                 assets_, build_, *gallery_});
    registerGameClasses(registry_);
    auto catalogue = SceneCatalogue::load(assets_.scene("catalogue.json"));
    catalogue.setFlow(config.flow ? std::move(config.flow) : SceneFlow(upcomingScene));
    engine_ = std::make_unique<Engine>(clock_, *services_, registry_, std::move(catalogue));
    if (build_.parentalGate) {
        gate_ = std::make_unique<ParentalGate>(engine_->frameContext(), *random_);
        links_->setGate(gate_.get());
        engine_->setOverlay(gate_.get());
    }
    if (config.idleHint) {
        hint_ = std::make_unique<IdleHint>(engine_->state(), cookingGuides(),
                                           [this] { return gate_ && gate_->open(); });
        engine_->setWatcher(hint_.get());
    }
}

// links_ outlives the gate and must let go of it first. The engine goes before the hint it was
// given as watcher; the default member order would destroy the hint first.
GameRuntime::~GameRuntime() {
    links_->setGate(nullptr);
    gate_.reset();
    engine_.reset();
    hint_.reset();
}

// The 1 s fallback is cached as well, so a clip's file is looked up only once per run.
double GameRuntime::clipLength(const std::string& clip) const {
    if (auto it = clipLengths_.find(clip); it != clipLengths_.end()) return it->second;
    double length = 1.0;
    if (auto file = assets_.sound(clip))
        if (auto d = clipDurationSeconds(*file)) length = *d;
    clipLengths_[clip] = length;
    return length;
}

}  // namespace cake
