/*
 * Draws one and the same moment of a crowded scene twice, batched and one picture a call, and
 * requires equal pixels. SetUp() builds the scene and runs it for 30 frames; draw() never steps
 * the game, so both drawings see the same cakes and sparks. Each draw() makes its own renderer and
 * returns the pixels with the number of picture calls. The test parameter chooses OpenGL or the
 * software canvas, and the OpenGL run is skipped where no such window or renderer can be had.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/particles/ParticleEmitter.h"
#include "engine/render/SpriteMask.h"
#include "frontends/sdl/window/OffscreenCanvas.h"
#include "sdl/SdlTestSupport.h"

using namespace cake;
using namespace cake::test;

namespace {

// A busy table: rows of plain, turned, mirrored, tinted and half-clear cakes, a spray of spinning
// sparks, bites cut out of one cake and jam showing only through a window, all drawn over each
// other in several runs of the same pictures.
class BatchedDrawing : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        folder.picture("test/blue", solidSvg(1600, 900, "#2040C0"));
        folder.picture("test/cake", halvesSvg(120, 80, "#E03030", "#F0C040"));
        folder.picture("test/dot", discSvg(40, "#30A040"));
        folder.picture("test/bite", discSvg(60, "#000000"));
        nlohmann::json objects = nlohmann::json::array();
        auto sprite = [&](const std::string& name, const char* image, Vec2 at, float turn,
                          Vec2 scale, int order, const char* mask, float alpha) {
            // Green follows alpha: an alpha of 1 gives 1, plain white, while 0.5 gives 0.8 + 0.1 =
            // 0.9, so the half-clear cakes are tinted as well.
            objects.push_back({{"name", name},
                               {"position", {at.x, at.y}},
                               {"rotation", {0, 0, turn}},
                               {"scale", {scale.x, scale.y}},
                               {"components",
                                {{{"type", "SpriteRenderer"},
                                  {"image", image},
                                  {"sortingOrder", order},
                                  {"color", {1, 0.8f + 0.2f * alpha, 1, alpha}},
                                  {"maskInteraction", mask}}}}});
        };
        sprite("Plate", "test/blue", {0, 0}, 0, {1, 1}, 0, "none", 1);
        // Counts the cakes from 0 to 31, and its remainders choose what is special about each, so
        // that the variations mix. Cake 13 has 13 % 3 = 1 and is turned by 221 degrees, has 13 % 5
        // = 3 and is flipped upright at 1.2 times the height, and gets sorting order 1 + 1 = 2.
        int n = 0;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 8; ++col, ++n) {
                // Columns run from x = -5.6 to 5.6 and rows from y = 2.4 down to -2.1.
                Vec2 at{-5.6f + 1.6f * col, 2.4f - 1.5f * row};
                float turn = (n % 3 == 1) ? 17.0f * n : 0;
                // A negative scale mirrors the picture: across when n % 4 is 2, top to bottom when
                // n % 5 is 3.
                Vec2 scale{n % 4 == 2 ? -1.0f : 1.0f, n % 5 == 3 ? -1.2f : 1.0f};
                // Dots between the cakes break the runs of one picture.
                sprite("Cake" + std::to_string(n), "test/cake", at, turn, scale, 1 + n % 2, "none",
                       n % 6 == 5 ? 0.5f : 1);
                if (n % 3 == 0)
                    sprite("Dot" + std::to_string(n), "test/dot", {at.x + 0.5f, at.y}, 0, {1, 1},
                           1 + n % 2, "none", 1);
            }
        // Orders 5, 6 and 7 lie above the cakes and dots at 1 and 2 and the sparks at 3. The
        // topping is not masked and follows two pictures that are, so the drawing has to leave
        // masking again within the frame.
        sprite("Bitten", "test/cake", {2, -3}, 10, {2, 2}, 5, "visibleOutsideMask", 1);
        sprite("Jam", "test/dot", {-3, -3}, 0, {3, 3}, 6, "visibleInsideMask", 1);
        sprite("Topping", "test/cake", {-2.5f, -3.2f}, 0, {1, 1}, 7, "none", 1);
        // Ten overlapping bites step from (1.2, -2.6) to (2.82, -3.32), across the cake at (2,
        // -3).
        for (int b = 0; b < 10; ++b)
            objects.push_back({{"name", "Bite" + std::to_string(b)},
                               {"position", {1.2f + 0.18f * b, -2.6f - 0.08f * b}},
                               {"components", {{{"type", "SpriteMask"}, {"image", "test/bite"}}}}});
        objects.push_back({{"name", "Window"},
                           {"position", {-3.2f, -3}},
                           {"components", {{{"type", "SpriteMask"}, {"image", "test/bite"}}}}});
        folder.scene("Table", {{"objects", objects}});
        assets = std::make_unique<AssetPaths>(folder.assets());
        game = std::make_unique<LiveGame>(makeGame(*assets));
        // Added before begin(), because the scene it loads names SpriteMask as a component type.
        game->runtime->registry().add(SpriteMask::classInfo());
        ASSERT_TRUE(game->engine().begin("Table")) << game->engine().failure().value_or("");

        auto sparks = std::make_unique<SceneObject>("Sparks");
        sparks->setLocalPosition({4, 1, 0});
        auto& emitter = sparks->add<ParticleEmitter>();
        emitter.image = "test/dot";
        emitter.burst = 150;
        // No steady stream: the spray is the burst of 150 alone.
        emitter.rate = 0;
        emitter.speed = {0.5f, 2};
        emitter.spread = 360;
        emitter.lifetime = 10;
        emitter.sizeStart = emitter.sizeEnd = 0.3f;
        emitter.colorStart = {1, 1, 1, 1};
        emitter.colorEnd = {1, 1, 1, 0.4f};
        emitter.spin = {90, 400};
        emitter.sortingOrder = 3;
        // addRoot() takes the object over and returns it in the scene, where the emitter is then
        // started.
        game->scene().addRoot(std::move(sparks)).get<ParticleEmitter>()->play();
        game->frames(30);
    }
    void TearDown() override {
        // Software runs never start SDL's video, so there is nothing to close after them.
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    struct Frame {
        SurfacePtr pixels;
        // Stays 0 when no renderer could be made, which the test takes as its sign to skip.
        long calls = 0;
    };
    // The current frame drawn on a fresh renderer, batched or one picture at a time.
    Frame draw(bool gl, bool oneAtATime) {
        const Camera& camera = game->engine().camera();
        int w = camera.screenWidth(), h = camera.screenHeight();
        StageRenderer::Options options;
        options.oneCallAtATime = oneAtATime;
        std::string error;
        Frame f;
        f.pixels.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        // The software canvas goes away when this branch returns, so its picture is copied into
        // the surface that the frame owns. The copy also brings it to the pixel format that the
        // OpenGL branch reads.
        if (!gl) {
            auto canvas = OffscreenCanvas::create(w, h, *assets, *game->log, options, error);
            EXPECT_TRUE(canvas) << error;
            if (!canvas) return f;
            canvas->draw(game->scene(), camera);
            SDL_BlitSurface(canvas->surface(), nullptr, f.pixels.get(), nullptr);
            f.calls = canvas->stage().pictureCalls();
            return f;
        }
        WindowPtr window(
            SDL_CreateWindow("batch", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL));
        RendererPtr renderer;
        // SDL creates a renderer by driver index, so the list is searched for the one named
        // "opengl". The loop stops at the first renderer made and does not run at all without a
        // window.
        for (int i = 0; window && i < SDL_GetNumRenderDrivers() && !renderer; ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengl") == 0)
                renderer.reset(SDL_CreateRenderer(
                    window.get(), i, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
        }
        if (!renderer) return f;
        // Declared after the window and the renderer, so it is destroyed before them on each way
        // out.
        auto stage = StageRenderer::create(renderer.get(), *assets, *game->log, options, error);
        EXPECT_TRUE(stage) << error;
        if (!stage) return f;
        stage->draw(game->scene(), camera);
        SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, f.pixels->pixels,
                             f.pixels->pitch);
        f.calls = stage->pictureCalls();
        return f;
    }
    bool openVideo() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // Recorded before the probe window is tried, so TearDown() closes the video even when the
        // probe fails.
        videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!videoStarted) return false;
        // Video can start on a machine that still cannot give an OpenGL window, so a tiny one is
        // tried. It is closed again on return.
        WindowPtr probe(
            SDL_CreateWindow("probe", 0, 0, 8, 8, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL));
        return static_cast<bool>(probe);
    }

    ArtFolder folder;
    std::unique_ptr<AssetPaths> assets;
    std::unique_ptr<LiveGame> game;
    bool videoStarted = false;
};

}  // namespace

TEST_P(BatchedDrawing, GivesTheSamePixelsAsOneCallAPicture) {
    bool gl = GetParam();
    if (gl && !openVideo()) GTEST_SKIP() << "no GL window here";
    Frame batched = draw(gl, false);
    Frame single = draw(gl, true);
    // The surface is there even without a renderer, so the call count has to tell the two cases
    // apart.
    if (gl && batched.calls == 0) GTEST_SKIP() << "no GL renderer here";
    ASSERT_TRUE(batched.pixels && single.pixels);
    SDL_Surface* a = batched.pixels.get();
    SDL_Surface* b = single.pixels.get();
    long differ = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (rgbAt(a, x, y) != rgbAt(b, x, y) && differ++ == 0) {
                firstX = x;
                firstY = y;
            }
    // The message is put together only when the check fails. By then a first place has been found,
    // so rgbAt() is not asked for -1, -1.
    EXPECT_EQ(differ, 0) << "first at " << firstX << "," << firstY << ": " << std::hex
                         << rgbAt(a, firstX, firstY) << " batched, " << rgbAt(b, firstX, firstY)
                         << " one at a time";
    // The frame really was drawn in runs: on GL far fewer calls than pictures.
    if (gl) {
        // Batched drawing must take less than a third of the calls: against 240 single calls, 79
        // pass and 80 do not.
        EXPECT_LT(batched.calls * 3, single.calls);
    }
    EXPECT_EQ(game->errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Renderers, BatchedDrawing, ::testing::Values(false, true),
                         [](const auto& r) { return r.param ? "GL" : "Software"; });
