/*
 * Runs the window loop against a live game with a single red dot on its stage, and looks at what
 * comes out: frame figures, camera size, input, pixels and the number of textures made. The
 * fixture opens the game, the window and the stage, in that order, and each test queues SDL events
 * or resizes the window before it lets the loop run for a few frames. Most tests go through the
 * fixture's run(), which keeps the figures; the last one drives the runner frame by frame. Game,
 * window and stage live on between runs within a test, so a later run starts from what the earlier
 * one left.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/services/Quit.h"
#include "frontends/sdl/drawing/StageRenderer.h"
#include "frontends/sdl/window/GameWindow.h"
#include "frontends/sdl/window/WindowRunner.h"
#include "sdl/SdlTestSupport.h"

using namespace cake;
using namespace cake::test;

namespace {

// The real window loop on SDL's offscreen video driver: no display needed, real SDL events.
class WindowLoop : public ::testing::Test {
  protected:
    // Builds from the bottom up: art and scene, the game begun on that scene, SDL's video, the
    // window, and last the stage, which draws with the window's renderer. The ASSERTs stop the
    // set-up at the first step that fails, as the later ones use its result.
    void SetUp() override {
        folder.picture("test/red", solidSvg(100, 100, "#FF0000"));
        folder.scene("Table",
                     {{"objects",
                       {{{"name", "Dot"},
                         {"components", {{{"type", "SpriteRenderer"}, {"image", "test/red"}}}}}}}});
        assets = std::make_unique<AssetPaths>(folder.assets());
        game = std::make_unique<LiveGame>(makeGame(*assets));
        ASSERT_TRUE(game->engine().begin("Table"));
        // SDL chooses its video driver while the subsystem starts, so the hint has to be set
        // before that call.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        std::string error;
        GameWindow::Options options;
        options.size = {640, 360};
        window = GameWindow::open(options, error);
        ASSERT_TRUE(window) << error;
        stage = StageRenderer::create(window->renderer(), *assets, *game->log, {}, error);
        ASSERT_TRUE(stage) << error;
        // Opening a window queues events of its own; they are dropped so that a test's first frame
        // sees just what the test pushed.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // The reverse of SetUp: the stage goes before the window whose renderer it was given, and the
    // window before SDL's video is shut down.
    void TearDown() override {
        stage.reset();
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    // Makes a new runner for each call, so the figures cover the latest run alone, while the
    // game's clock, its input and the stage's textures carry on from the run before.
    int run(WindowRunner::Options options) {
        WindowRunner runner(game->engine(), *window, *stage);
        int status = runner.run(options);
        stats = runner.stats();
        return status;
    }
    // Queues an event for the next frame to find. The position counts for mouse buttons alone and
    // is in window coordinates, as SDL reports it, not in output pixels.
    void push(Uint32 type, int x = 0, int y = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            // Ties the click to this window, as a real one would be.
            e.button.windowID = SDL_GetWindowID(window->window());
        }
        SDL_PushEvent(&e);
    }

    // Members are destroyed in reverse order, so the game goes before the asset paths it was made
    // with, and those before the folder they came from.
    ArtFolder folder;
    std::unique_ptr<AssetPaths> assets;
    std::unique_ptr<LiveGame> game;
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<StageRenderer> stage;
    // A copy, because the runner that gathered the figures ends with run().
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
    // Median, 99th percentile and worst of the same times can only rise in this order, whatever
    // the machine's speed; no fixed number of milliseconds would hold everywhere.
    EXPECT_GE(stats.worstFrameMs, stats.p99FrameMs);
    EXPECT_GE(stats.p99FrameMs, stats.medianFrameMs);
    ASSERT_EQ(stats.scenes.size(), 1u);
    EXPECT_EQ(stats.scenes[0].scene, "Table");
    EXPECT_EQ(stats.scenes[0].figures.frames, 2) << "the first frame is start-up's";
    EXPECT_GT(stats.firstFrameMs, 0);
    // The size is asked of the window instead of written as 640 by 360, since the output may have
    // more pixels than the window has units.
    auto [w, h] = window->outputSize();
    EXPECT_EQ(game->engine().camera().screenWidth(), w);
    EXPECT_EQ(game->engine().camera().screenHeight(), h);
    EXPECT_GT(game->runtime->clock().time, 0);
    // However long a frame took, the game's clock moves by no more than kLongestStep for it, so
    // three frames bound the total.
    EXPECT_LE(game->runtime->clock().time, 3 * WindowRunner::kLongestStep);
}

TEST_F(WindowLoop, ClosingTheWindowEndsIt) {
    // Queued before the loop starts, so it has to be noticed before the first frame is drawn: the
    // count stays at 0.
    push(SDL_QUIT);
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(stats.frames, 0);
}

TEST_F(WindowLoop, TheGamesQuitEndsIt) {
    // Asked of the game's own service, with no SDL event involved; the loop ends with the same
    // status as for a closed window.
    game->runtime->services().quit.request();
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(stats.frames, 0);
}

TEST_F(WindowLoop, TheMouseReachesTheEngineInOutputPixels) {
    // One frame is enough: the click waits in the queue and is handed on within it. On an output
    // twice as wide as the window, x = 100 would reach the engine as 200; where both are the same
    // size the factor is 1.
    push(SDL_MOUSEBUTTONDOWN, 100, 50);
    WindowRunner::Options options;
    options.frames = 1;
    EXPECT_EQ(run(options), 0);
    auto [ww, wh] = window->windowSize();
    auto [ow, oh] = window->outputSize();
    const Input& input = game->engine().input();
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_FLOAT_EQ(input.pointerScreen().x, 100.0f * ow / ww);
    EXPECT_FLOAT_EQ(input.pointerScreen().y, 50.0f * oh / wh);
}

TEST_F(WindowLoop, ASoftwareWindowHoldsTheStageInItsOwnPixelsThroughAResize) {
    // The fixture's window is replaced by a software one. The stage has to go first, as it was
    // made with the old window's renderer.
    stage.reset();
    window.reset();
    GameWindow::Options options;
    options.size = {640, 360};
    options.software = true;
    std::string error;
    window = GameWindow::open(options, error);
    ASSERT_TRUE(window) << error;
    ASSERT_TRUE(window->keepsItsPixels());
    StageRenderer::Options ro;
    // Has the stage rely on the window's own pixels lasting from frame to frame, which is why
    // keepsItsPixels() is asserted first.
    ro.keep = StageRenderer::Keep::Output;
    stage = StageRenderer::create(window->renderer(), *assets, *game->log, ro, error);
    ASSERT_TRUE(stage) << error;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Reads the pixel in the middle of the window's surface, at 640 by 360 the one in row 180,
    // column 320. The pitch counts bytes, so the row is found through a byte pointer before it is
    // read as 32-bit pixels. Without a surface the colour stays all zero, which fails the check
    // for red.
    auto centre = [&] {
        SDL_Surface* s = SDL_GetWindowSurface(window->window());
        SDL_Color c{};
        if (!s) return c;
        SDL_LockSurface(s);
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + (s->h / 2) * s->pitch;
        Uint32 pixel = reinterpret_cast<const Uint32*>(row)[s->w / 2];
        SDL_UnlockSurface(s);
        // Goes through the surface's own format, so the order of the channels in memory does not
        // matter.
        SDL_GetRGB(pixel, s->format, &c.r, &c.g, &c.b);
        return c;
    };
    // The later frames change nothing and paint nothing: the dot stays because the window does.
    WindowRunner::Options three;
    three.frames = 3;
    EXPECT_EQ(run(three), 0);
    EXPECT_EQ(stage->canvasBytes(), 0u) << "no stage-sized copy beside the window's own";
    SDL_Color before = centre();
    EXPECT_EQ(before.r, 255);
    // Red at 255 alone would also fit white; green at 0 rules that out.
    EXPECT_EQ(before.g, 0);
    // A new size gives the window new, empty pixels: the whole stage is painted into them.
    SDL_SetWindowSize(window->window(), 800, 450);
    EXPECT_EQ(run(three), 0);
    SDL_Color after = centre();
    EXPECT_EQ(after.r, 255);
    EXPECT_EQ(after.g, 0);
    // 800 by 450 has the same 16:9 shape as 640 by 360.
    EXPECT_EQ(window->outputSize(), (std::pair{800, 450}));
}

TEST_F(WindowLoop, AWindowAskedLargerThanItsDisplayIsHeldToIt) {
    stage.reset();
    window.reset();
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    GameWindow::Options options;
    // Too wide by far and too high by a single pixel: both sides have to be cut, each to its own
    // limit.
    options.size = {usable.w + 1000, usable.h + 1};
    std::string error;
    window = GameWindow::open(options, error);
    ASSERT_TRUE(window) << error;
    EXPECT_EQ(window->windowSize(), (std::pair{usable.w, usable.h}));
}

// A driver may keep the memory of every size of render target it was given: a window dragged
// through many sizes must not make the stage's texture again at each of them.
TEST_F(WindowLoop, ResizingMakesTheStagesTextureAgainOnlyToGrowPastTheDisplay) {
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
    WindowRunner::Options one;
    one.frames = 1;
    // The first run makes the one texture that the counts below start from.
    ASSERT_EQ(run(one), 0);
    ASSERT_EQ(stage->canvasesMade(), 1);
    // A constant seed, so that a failure met with these sizes can be met again.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> width(64, display.w), height(64, display.h);
    for (int i = 0; i < 60; ++i) {
        SDL_SetWindowSize(window->window(), width(random), height(random));
        ASSERT_EQ(run(one), 0);
        auto [w, h] = window->outputSize();
        // At four bytes a pixel the texture has to cover the whole output: 640 by 360 needs at
        // least 921,600 bytes. Without this check a texture left too small would pass the count
        // below.
        EXPECT_GE(stage->canvasBytes(), static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    }
    EXPECT_LE(stage->canvasesMade(), 2) << "once to the window's size, once to the display's";
    // Beyond the display it grows in steps, not to each size.
    for (int extra = 1; extra <= 20; ++extra) {
        // Twenty sizes, each one pixel larger both ways. A texture made for each would bring the
        // count to about 22, where one more is allowed.
        SDL_SetWindowSize(window->window(), display.w + extra, display.h + extra);
        ASSERT_EQ(run(one), 0);
    }
    EXPECT_LE(stage->canvasesMade(), 3);
    // The stage still shows through the texture's corner: the dot at the window's centre.
    SDL_SetWindowSize(window->window(), 640, 360);
    ASSERT_EQ(run(one), 0);
    auto [w, h] = window->outputSize();
    // Made in the same format that the read asks for, so that its pitch and pixels fit what SDL
    // writes.
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_EQ(SDL_RenderReadPixels(window->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                   shot->pixels, shot->pitch),
              0);
    EXPECT_EQ(rgbAt(shot.get(), w / 2, h / 2), 0xFF0000u);
    // Exactly three: shrinking back to 640 by 360 made no new one, and the growth past the display
    // did make its one.
    EXPECT_EQ(stage->canvasesMade(), 3);
}

// Taking the pointer from the desktop is a round trip to the window system: a flood of clicks
// must not make one of each click.
TEST_F(WindowLoop, TheMouseIsTakenAtMostOnceAFrameHoweverManyClicksItBrings) {
    // The default passed here is SDL_TRUE, so a hint nobody had set would fail too: it has to have
    // been turned off by the time the window is open.
    EXPECT_FALSE(SDL_GetHintBoolean(SDL_HINT_MOUSE_AUTO_CAPTURE, SDL_TRUE))
        << "SDL would take the pointer at every press itself";
    // All 10,000 events wait in the queue before the loop starts, so a single frame has to take
    // them in.
    for (int i = 0; i < 5000; ++i) {
        push(SDL_MOUSEBUTTONDOWN, 100, 50);
        push(SDL_MOUSEBUTTONUP, 100, 50);
    }
    WindowRunner::Options one;
    one.frames = 1;
    EXPECT_EQ(run(one), 0);
    EXPECT_EQ(stats.pointerGrabs, 0) << "every click ended within the frame";
    // The flood leaves the engine two edges, not one for each event.
    EXPECT_EQ(game->engine().input().edges().size(), 2u) << "a press and its release";

    push(SDL_MOUSEBUTTONDOWN, 100, 50);
    WindowRunner::Options two;
    two.frames = 2;
    EXPECT_EQ(run(two), 0);
    // Giving the pointer back to the desktop is not a release: for the engine the button is still
    // down.
    EXPECT_TRUE(game->engine().input().pointerHeld());
    EXPECT_EQ(stats.pointerGrabs, 2)
        << "taken once for a press that outlasts its frame, given back as the loop ends";
}

// A host that calls the frames itself (a browser page) gets the loop run() runs: frames drawn
// until the limit, none while the game is out of sight, and the same end.
TEST_F(WindowLoop, AHostCallingEachFrameGetsTheLoopOfRun) {
    using Frame = WindowRunner::Frame;
    // Drives its own runner instead of the fixture's run(), to look at the figures between frames.
    WindowRunner runner(game->engine(), *window, *stage);
    WindowRunner::Options options;
    options.frames = 3;
    runner.start(options);
    EXPECT_EQ(runner.frame(), Frame::Drawn);
    push(SDL_APP_WILLENTERBACKGROUND);
    // The frame that meets the event is already hidden; it draws nothing first.
    EXPECT_EQ(runner.frame(), Frame::Hidden);
    // Three times the 0.05 seconds allowed further down, so time counted while hidden would show.
    SDL_Delay(150);
    EXPECT_EQ(runner.frame(), Frame::Hidden);
    EXPECT_EQ(runner.stats().frames, 1) << "nothing drawn out of sight";
    const double before = game->runtime->clock().time;
    push(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_EQ(runner.frame(), Frame::Drawn);
    EXPECT_LT(game->runtime->clock().time - before, 0.05) << "time out of sight is not game time";
    // Stop comes with the last frame drawn, not with a call after it: two Drawn and this one make
    // the three.
    EXPECT_EQ(runner.frame(), Frame::Stop) << "the third frame drawn is the last";
    EXPECT_EQ(runner.finish(), 0);
    EXPECT_EQ(runner.stats().frames, 3);
    ASSERT_EQ(runner.stats().scenes.size(), 1u);

    // Started again, the loop starts afresh; a closed window ends it before any frame.
    runner.start({});
    push(SDL_QUIT);
    // The figures are those of the new start: 0 frames, not the 3 from before.
    EXPECT_EQ(runner.frame(), Frame::Stop);
    EXPECT_EQ(runner.finish(), 0);
    EXPECT_EQ(runner.stats().frames, 0);
}
