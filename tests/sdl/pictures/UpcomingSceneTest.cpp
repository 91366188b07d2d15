#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/GameRuntime.h"
#include "engine/services/Log.h"
#include "frontends/sdl/pictures/PictureCache.h"
#include "frontends/sdl/pictures/UpcomingScene.h"
#include "frontends/sdl/window/OffscreenCanvas.h"
#include "sdl/SdlTestSupport.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

nlohmann::json showing(const std::string& image) {
    return {
        {"objects",
         {{{"name", "Art"}, {"components", {{{"type", "SpriteRenderer"}, {"image", image}}}}}}}};
}

struct Shapes {
    int wide = 0, tall = 0;
};

// The pictures the cache holds, told apart by their shape.
Shapes cachedShapes(const std::filesystem::path& folder) {
    Shapes shapes;
    for (auto& entry : cacheEntries(folder))
        if (auto size = PictureCache::sizeOf(entry.stem().string())) {
            shapes.wide += size->width > 2 * size->height;
            shapes.tall += size->height > 2 * size->width;
        }
    return shapes;
}

}  // namespace

// The prefetch readies the scene the game's flow names, not the next one in build order: here the
// flow skips a scene, and only the scene it names has its picture drawn into the cache ahead.
TEST(UpcomingScene, PrefetchesTheSceneTheGamesFlowNames) {
    ArtFolder folder;
    folder.picture("test/wide", solidSvg(400, 100, "#FF0000"));
    folder.picture("test/tall", solidSvg(100, 400, "#0000FF"));
    folder.scene("First", {{"objects", nlohmann::json::array()}});
    folder.scene("Second", showing("test/wide"));
    folder.scene("Third", showing("test/tall"));
    AssetPaths assets = folder.assets();

    GameRuntime::Config config(assets);
    auto log = std::make_unique<MemoryLog>();
    LiveGame game;
    game.log = log.get();
    config.log = std::move(log);
    config.seed = 1;
    std::string asked;
    config.flow = [&](std::string_view current) -> std::optional<std::string> {
        asked = current;
        return current == "First" ? std::optional<std::string>("Third") : std::nullopt;
    };
    game.runtime = std::make_unique<GameRuntime>(std::move(config));
    ASSERT_TRUE(game.engine().begin("First"));

    auto canvas = canvasFor(game, assets);
    ASSERT_TRUE(canvas);
    TempDir dir;
    auto cache = std::make_shared<PictureCache>(dir / "pictures");
    ImageLibrary& images = canvas->stage().images();
    images.setCache(cache);

    UpcomingScene upcoming;
    auto frame = [&] {
        game.frames(1);
        canvas->draw(game.scene(), game.engine().camera());
        upcoming.frame(game.engine(), canvas->stage());
    };
    for (int i = 0; i < UpcomingScene::kSettleFrames; ++i) frame();
    EXPECT_EQ(asked, "First");
    // The next scene is read in the background; its pictures are drawn a frame at a time.
    for (int i = 0; i < 1000 && !images.warming(); ++i) {
        frame();
        SDL_Delay(1);
    }
    ASSERT_TRUE(images.warming());
    for (int i = 0; i < 1000 && images.warming(); ++i) {
        images.nextFrame();
        SDL_Delay(1);
    }
    Shapes shapes = cachedShapes(dir / "pictures");
    EXPECT_EQ(shapes.tall, 1);
    EXPECT_EQ(shapes.wide, 0);
    EXPECT_EQ(game.errors(), "");
}
