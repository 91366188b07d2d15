/*
 * Runs the window loop over a one-sprite scene and checks what it leaves behind: exit status,
 * frame statistics, camera size, game clock and pointer. SetUp() builds the game first, then SDL,
 * then the window and the stage that draws through the window's renderer. A test queues its events
 * or its quit request before calling run(), since run() returns only when the loop has ended, and
 * then reads the statistics run() stored in the fixture.
 */
#include <gtest/gtest.h>

#include "platform/sdl/GameWindow.h"
#include "platform/sdl/StageRenderer.h"
#include "platform/sdl/WindowRunner.h"
#include "platform/services/Quit.h"
#include "sdl/SdlTestSupport.h"

using namespace cake;
using namespace cake::test;

namespace {

// The real window loop on SDL's offscreen video driver: no display needed, real SDL events.
class WindowLoop : public ::testing::Test {
  protected:
    void SetUp() override {
        folder.picture("test/red", solidSvg(100, 100, "#FF0000"));
        folder.scene("Table",
                     {{"objects",
                       {{{"name", "Dot"},
                         {"components", {{{"type", "SpriteRenderer"}, {"image", "test/red"}}}}}}}});
        assets = std::make_unique<AssetPaths>(folder.assets());
        game = std::make_unique<LiveGame>(makeGame(*assets));
        ASSERT_TRUE(game->engine().begin("Table"));
        // SDL picks its video driver while the subsystem starts, so the hint has to be set before
        // that.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        std::string error;
        GameWindow::Options options;
        options.size = {640, 360};
        window = GameWindow::open(options, error);
        ASSERT_TRUE(window) << error;
        stage = StageRenderer::create(window->renderer(), *assets, *game->log, {}, error);
        ASSERT_TRUE(stage) << error;
        // Opening the window queues events of its own. Dropping them leaves the loop with just
        // what a test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The stage uses the window's renderer, so it goes first, and both go before SDL's video
        // does. Either may still be null when SetUp() stopped at an assertion.
        stage.reset();
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    int run(WindowRunner::Options options) {
        WindowRunner runner(game->engine(), *window, *stage);
        int status = runner.run(options);
        // The runner dies with this call, so its statistics are copied out for the test to read.
        stats = runner.stats();
        return status;
    }
    void push(Uint32 type, int x = 0, int y = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            // SDL_PushEvent() queues the event as it stands, so the window it belongs to must be
            // filled in here.
            e.button.windowID = SDL_GetWindowID(window->window());
        }
        SDL_PushEvent(&e);
    }

    ArtFolder folder;
    std::unique_ptr<AssetPaths> assets;
    std::unique_ptr<LiveGame> game;
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<StageRenderer> stage;
    WindowRunner::Stats stats;
};

}  // namespace

TEST_F(WindowLoop, PresentsFramesAndFitsTheCameraToTheWindow) {
    WindowRunner::Options options;
    options.frames = 3;
    EXPECT_EQ(run(options), 0);
    EXPECT_EQ(stats.frames, 3);
    EXPECT_GT(stats.firstFrameEpochNs, 0);
    // Presenting is part of the frame the player waits for.
    EXPECT_GE(stats.medianFrameMs, stats.medianPresentMs);
    EXPECT_GE(stats.worstFrameMs, stats.p99FrameMs);
    EXPECT_GE(stats.p99FrameMs, stats.medianFrameMs);
    ASSERT_EQ(stats.scenes.size(), 1u);
    EXPECT_EQ(stats.scenes[0].scene, "Table");
    EXPECT_EQ(stats.scenes[0].figures.frames, 2) << "the first frame is start-up's";
    EXPECT_GT(stats.firstFrameMs, 0);
    auto [w, h] = window->outputSize();
    EXPECT_EQ(game->engine().camera().screenWidth(), w);
    EXPECT_EQ(game->engine().camera().screenHeight(), h);
    EXPECT_GT(game->runtime->clock().time, 0);
    // However slowly the three frames come, no frame may move the game on by more than the longest
    // step.
    EXPECT_LE(game->runtime->clock().time, 3 * WindowRunner::kLongestStep);
}

TEST_F(WindowLoop, ClosingTheWindowEndsIt) {
    push(SDL_QUIT);
    EXPECT_EQ(run({}), 0);
    // The quit was queued before the loop began, so it ends without presenting a frame.
    EXPECT_EQ(stats.frames, 0);
}

TEST_F(WindowLoop, TheGamesQuitEndsIt) {
    game->runtime->services().quit.request();
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(stats.frames, 0);
}

TEST_F(WindowLoop, TheMouseReachesTheEngineInOutputPixels) {
    push(SDL_MOUSEBUTTONDOWN, 100, 50);
    WindowRunner::Options options;
    options.frames = 1;
    EXPECT_EQ(run(options), 0);
    auto [ww, wh] = window->windowSize();
    auto [ow, oh] = window->outputSize();
    const Input& input = game->engine().input();
    EXPECT_TRUE(input.pointerHeld());
    // Events carry window units, the engine wants output pixels. With an output 1280 wide for a
    // window 640 wide, 100 becomes 200.
    EXPECT_FLOAT_EQ(input.pointerScreen().x, 100.0f * ow / ww);
    EXPECT_FLOAT_EQ(input.pointerScreen().y, 50.0f * oh / wh);
}
