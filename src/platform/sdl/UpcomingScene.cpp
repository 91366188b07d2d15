/*
 * Reads the next scene in the catalogue on a worker thread while the current one plays, then warms
 * the image library with the images it needs. Each frame first collects a finished result, then
 * decides whether to start a read, so one read runs at a time.
 */
#include "platform/sdl/UpcomingScene.h"

#include "platform/data/SceneBuilder.h"
#include "platform/engine/Engine.h"
#include "platform/sdl/StageRenderer.h"
#include "platform/services/Services.h"

namespace cake {

// The worker holds references to the engine's registry and asset paths, so wait for it here.
UpcomingScene::~UpcomingScene() {
    if (wants_.valid()) wants_.wait();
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
    // A zero wait polls without stalling the frame. get() rethrows what the worker threw and
    // empties the future, which allows the next request.
    if (wants_.valid() && wants_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        try {
            stage.images().warm(wants_.get());
        } catch (const std::exception&) {
            // A scene that cannot be read is reported when it is loaded, not here.
        }
    }
    // While an earlier scene's read is pending, asked_ stays false, so this is tried again next
    // frame.
    if (asked_ || ++frames_ < kSettleFrames || wants_.valid()) return;
    asked_ = true;
    const SceneCatalogue::Entry* next = engine.catalogue().at(scene.buildIndex() + 1);
    if (!next) return;
    const ClassRegistry& registry = engine.registry();
    const AssetPaths& assets = engine.services().assets;
    std::filesystem::path file = assets.scene(next->file);
    wants_ = std::async(std::launch::async, [&registry, &assets, file] {
        SceneBuilder builder(registry, assets);
        BuiltScene built = builder.loadFile(file);
        ImageLibrary::Wants wants = StageRenderer::imagesOf(built.roots);
        for (auto& t : built.templates) {
            std::vector<std::unique_ptr<SceneObject>> one;
            one.push_back(std::move(t.original));
            for (auto& [name, w] : StageRenderer::imagesOf(one)) wants[name] = w;
        }
        return wants;
    });
}

}  // namespace cake
