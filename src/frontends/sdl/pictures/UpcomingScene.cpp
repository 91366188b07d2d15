#include "frontends/sdl/pictures/UpcomingScene.h"

#include "engine/runtime/Engine.h"
#include "engine/scenefile/SceneBuilder.h"
#include "engine/services/Services.h"
#include "frontends/sdl/drawing/StageRenderer.h"
#include "frontends/sdl/pictures/BandWorkers.h"

namespace cake {

UpcomingScene::~UpcomingScene() {
    if (art_.valid()) art_.wait();
}

void UpcomingScene::frame(Engine& engine, StageRenderer& stage) {
    if (!stage.images().cache()) return;
    const Scene& scene = engine.scene();
    std::string key = scene.name() + "#" + std::to_string(scene.buildIndex());
    if (key != sceneKey_) {
        sceneKey_ = key;
        frames_ = 0;
        asked_ = false;
    }
    // Without threads the reading is put off to the next frame, and done there.
    if (art_.valid() && art_.wait_for(std::chrono::seconds(0)) != std::future_status::timeout) {
        try {
            Art art = art_.get();
            stage.images().warm(art.wants, art.shownFirst);
        } catch (const std::exception&) {
            // A scene that cannot be read is reported when it is loaded, not here.
        }
    }
    // While a cover hides the scene, the scene is still arriving: its own pictures come first,
    // and the cover's are let go before the next scene's are made.
    if (asked_ || stage.sceneCovered() || ++frames_ < kSettleFrames || art_.valid()) return;
    asked_ = true;
    const SceneCatalogue::Entry* next = engine.catalogue().upcomingScene(scene.name());
    if (!next) return;
    const ClassRegistry& registry = engine.registry();
    const AssetPaths& assets = engine.services().assets;
    std::filesystem::path file = assets.scene(next->file);
    const auto how = BandWorkers::kThreads ? std::launch::async : std::launch::deferred;
    art_ = std::async(how, [&registry, &assets, file] {
        SceneBuilder builder(registry, assets);
        BuiltScene built = builder.loadFile(file);
        Art art;
        art.wants = ScenePictures::of(built.roots);
        art.shownFirst = ScenePictures::shownFirst(built.roots);
        for (auto& t : built.templates) {
            std::vector<std::unique_ptr<SceneObject>> one;
            one.push_back(std::move(t.original));
            for (auto& [name, w] : ScenePictures::of(one)) art.wants[name] = w;
        }
        return art;
    });
}

}  // namespace cake
