/*
 * Plays stretches of the real game and compares, frame by frame, a stage that repaints only what
 * changed with the same frame painted whole. A play drives the game through the fixture: step()
 * moves the engine on and paint() draws, reads the pixels, repaints the frame whole, reads again
 * and compares. Screen hides whether the stage lives in a canvas, a software renderer or an OpenGL
 * window. The fixture also counts the frames painted in part and their pixels, so that a stage
 * repainting everything each time fails too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteMask.h"
#include "frontends/headless/HeadlessRunner.h"
#include "frontends/sdl/window/OffscreenCanvas.h"
#include "game/GameGuides.h"
#include "robot/Autoplay.h"
#include "sdl/SdlTestSupport.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

constexpr int kWidth = 1024, kHeight = 576;

// Where the stage is kept between frames.
enum class Kind { SoftwareTexture, SoftwareInPlace, Gl };

// One screen of a kind: the game's stage painted into it frame by frame, only what changed.
struct Screen {
    // Returns false when this kind cannot be had, and SetUp() then skips the test. On success
    // renderer and stage are both set, whichever kind was asked for.
    bool open(Kind kind, const AssetPaths& assets, Log& log) {
        std::string error;
        if (kind == Kind::SoftwareInPlace) {
            canvas = OffscreenCanvas::create(kWidth, kHeight, assets, log, {}, error);
            EXPECT_TRUE(canvas) << error;
            if (!canvas) return false;
            // The canvas keeps its renderer and stage; the two plain pointers only borrow them.
            renderer = canvas->renderer();
            stage = &canvas->stage();
            return true;
        }
        if (kind == Kind::SoftwareTexture) {
            surface.reset(
                SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
            // The renderer draws straight into the surface, which therefore has to outlive it.
            owned.reset(SDL_CreateSoftwareRenderer(surface.get()));
        } else {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
            // Noted at once, so the destructor closes the video even if no window or renderer
            // follows.
            videoStarted = true;
            window.reset(SDL_CreateWindow("damage", 0, 0, kWidth, kHeight,
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL));
            // Takes the driver named "opengl" by its index. Without a window or such a driver,
            // owned stays null and open() fails below.
            for (int i = 0; window && i < SDL_GetNumRenderDrivers() && !owned; ++i) {
                SDL_RendererInfo info;
                if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengl") == 0)
                    owned.reset(SDL_CreateRenderer(
                        window.get(), i, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
            }
        }
        if (!owned) return false;
        renderer = owned.get();
        ownStage = StageRenderer::create(renderer, assets, log, {}, error);
        EXPECT_TRUE(ownStage) << error;
        stage = ownStage.get();
        return stage != nullptr;
    }
    // Members are destroyed only after this body, which would be after SDL's video has closed. So
    // they are let go here by hand, each before what it draws with or into.
    ~Screen() {
        ownStage.reset();
        owned.reset();
        window.reset();
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The target must be kWidth by kHeight in ARGB8888. The flush carries out draw commands still
    // waiting, so that they are in the pixels read.
    void read(SDL_Surface* into) {
        SDL_RenderFlush(renderer);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, into->pixels,
                             into->pitch);
    }

    std::unique_ptr<OffscreenCanvas> canvas;
    SurfacePtr surface;
    WindowPtr window;
    RendererPtr owned;
    std::unique_ptr<StageRenderer> ownStage;
    // Borrowed from canvas or from owned, never freed through this pointer.
    SDL_Renderer* renderer = nullptr;
    StageRenderer* stage = nullptr;
    bool videoStarted = false;
};

// A stretch of real play, with a frame painted for every step it takes.
struct Play {
    const char* name;
    // Naming the fixture with "struct" declares it on the spot. It is defined further down and
    // needs Play for its own parameter.
    std::function<void(struct DamageTracking&)> run;
};
// GoogleTest finds this by the argument's type and prints the name in place of raw bytes.
void PrintTo(const Play& p, std::ostream* os) {
    *os << p.name;
}

// The helpers are public because the plays are plain functions outside the class.
class DamageTracking : public ::testing::TestWithParam<std::tuple<Kind, Play>> {
  protected:
    void SetUp() override {
        game = std::make_unique<TestGame>();
        game->engine().mutableCamera().setScreenSize(kWidth, kHeight);
        AssetPaths assets(CAKEDAY_ASSET_DIR, CAKEDAY_GEN_DIR);
        // The skip leaves SetUp() and keeps the test body from running, so the plays can count on
        // an open screen.
        if (!screen.open(std::get<0>(GetParam()), assets, game->log()))
            GTEST_SKIP() << "no renderer of this kind here";
        painted.reset(
            SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
        whole.reset(
            SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    }

  public:
    // Paints the frame the game is at, then the same frame again whole: they must not differ in
    // a single pixel.
    void paint() {
        // After a failure nothing more is painted, so the report stays with the first frame that
        // went wrong.
        if (HasFatalFailure() || HasFailure()) return;
        ++frames;
        StageRenderer& stage = *screen.stage;
        stage.draw(game->scene(), game->engine().camera());
        screen.read(painted.get());
        // Copied before the whole repaint below, because the failure message has to show what the
        // partial paint covered.
        std::vector<SDL_Rect> rects = stage.repainted();
        if (!stage.repaintedAll()) {
            ++inPart;
            // Frames painted whole are left out here, since the test compares this sum with the
            // number of partial frames only.
            for (const SDL_Rect& r : rects) repaintedPixels += long(r.w) * r.h;
        }
        stage.repaintLast();
        screen.read(whole.get());
        long differ = 0;
        int fx = -1, fy = -1;
        for (int y = 0; y < kHeight; ++y) {
            auto* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(painted->pixels) +
                                                      y * painted->pitch);
            auto* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(whole->pixels) +
                                                      y * whole->pitch);
            // Equal rows are passed over in one comparison of 1024 * 4 = 4096 bytes. Rows are
            // found by pitch, because a surface may pad them.
            if (std::memcmp(a, b, kWidth * 4) == 0) continue;
            for (int x = 0; x < kWidth; ++x)
                if ((a[x] & 0xffffff) != (b[x] & 0xffffff) && differ++ == 0) {
                    fx = x;
                    fy = y;
                }
        }
        if (differ) {
            std::ostringstream where;
            for (const SDL_Rect& r : rects)
                where << " " << r.x << "," << r.y << " " << r.w << "x" << r.h;
            // This does not stop the play by itself, so the loops that step the game ask
            // HasFailure().
            ADD_FAILURE() << differ << " pixels differ in frame " << frames << " of "
                          << game->scene().name() << ", first at " << fx << "," << fy << std::hex
                          << ": " << rgbAt(painted.get(), fx, fy) << " painted in part, "
                          << rgbAt(whole.get(), fx, fy) << " whole; repainted:" << where.str();
        }
    }
    void step() {
        // One fixed step for each painted frame, so a play goes the same way however long the
        // painting takes.
        game->engine().step(HeadlessRunner::kStep);
        paint();
    }
    void steps(int n) {
        for (int i = 0; i < n && !HasFailure(); ++i) step();
    }
    void robot(double seconds, const std::function<bool()>& done = {}) {
        Autoplay robot(game->engine(), gameGuides());
        // Measured on the game's clock, not in real time, so slow painting does not shorten a
        // play.
        double until = game->clock().time + seconds;
        // An empty done must be tested before it is called, since calling an empty std::function
        // throws.
        while (game->clock().time < until && !HasFailure() && !(done && done())) {
            robot.beforeFrame();
            step();
        }
    }
    void tap(float x, float y) {
        game->down(x, y);
        // Press and release get a step each, so the game sees them in separate frames and both are
        // painted.
        step();
        game->up(x, y);
        step();
    }
    void tapObject(const std::string& name) {
        // The name must be in the current scene, because the result of find() is used directly.
        Vec3 p = game->scene().find(name)->position();
        tap(p.x, p.y);
    }

    // Declared before screen and so destroyed after it: the stage was given this game's log.
    std::unique_ptr<TestGame> game;
    Screen screen;
    SurfacePtr painted, whole;
    // Frames painted in all, and those of them that were not repainted whole.
    int frames = 0, inPart = 0;
    long repaintedPixels = 0;
};

// The eating scene as the decorating scene leaves it: a decorated cake kept across the load.
void serveCake(DamageTracking& t) {
    ASSERT_TRUE(t.game->begin("MainMenu"));
    t.step();
    auto main = std::make_unique<SceneObject>("MainObject");
    main->setLocalPosition({1.4f, 3.1f, 0});
    auto sponge = std::make_unique<SceneObject>("Cake");
    // The offset undoes the parent's: (1.4, 3.1) plus (-1.4, -3.1) puts the cake at the origin.
    sponge->setLocalPosition({-1.4f, -3.1f, 0});
    sponge->add<SpriteRenderer>().image = "menu/panel_rate";
    sponge->add<BoxCollider2D>().size = {4, 3};
    main->addChild(std::move(sponge));
    SceneObject& cake = t.game->scene().addRoot(std::move(main));
    // Marked before the load is asked for, so that the cake is still there in the new scene.
    t.game->scene().keepAcrossLoads(cake);
    t.game->engine().requestLoad("Scene5");
    // The load is only requested above; this step carries it out, and the name is checked after
    // it.
    t.step();
    ASSERT_EQ(t.game->scene().name(), "Scene5");
}

// A panel bitten three times, in front of a scene's own pictures.
struct BittenPanel {
    // The scene owns the panel and the bites, and these pointers only let a play move or fade
    // them.
    SpriteRenderer* panel = nullptr;
    std::vector<SceneObject*> bites;
};
BittenPanel bitePanel(Scene& scene) {
    BittenPanel p;
    SceneObject& panel = addSprite(scene, "Panel", "menu/panel_rate", {0, 0, 0}, 500);
    p.panel = panel.get<SpriteRenderer>();
    p.panel->maskInteraction = MaskInteraction::VisibleOutsideMask;
    for (int b = 0; b < 3; ++b) {
        auto m = std::make_unique<SceneObject>("Bite" + std::to_string(b));
        // The bites stand at x = -1.5, 0 and 1.5, all at y = 1.2.
        m->setLocalPosition({-1.5f + 1.5f * b, 1.2f, 0});
        m->setLocalScale({4, 4, 1});
        m->add<SpriteMask>().image = "common/particle_dot";
        p.bites.push_back(&scene.addRoot(std::move(m)));
    }
    return p;
}

// Each name becomes part of a test name, so it must be unique and hold only letters, digits and
// underscores.
const Play kPlays[] = {
    {"RobotFromSplashIntoBatter",
     [](DamageTracking& t) {
         ASSERT_TRUE(t.game->begin("Splash"));
         // The splash, the menu, the loading cover fading over the kitchen, the first
         // ingredients poured with their streams of particles.
         t.robot(24);
     }},
    {"RobotDecoratingWithStripsScrolling",
     [](DamageTracking& t) {
         ASSERT_TRUE(t.game->begin("Scene4"));
         t.steps(90);
         // The doll strip scrolled by its margin, up and back, then the robot pulls and places.
         for (const char* strip : {"DollStrip", "CakeStrip"}) {
             SceneObject* s = t.game->scene().findAny(strip);
             // A strip that is missing or switched off is passed over, and the play goes on with
             // the next.
             if (!s || !s->activeInHierarchy()) continue;
             Vec3 at = s->position();
             float edge = at.x + 1.33f;
             t.game->down(edge, at.y - 2);
             for (int i = 1; i <= 30; ++i) {
                 // The pointer climbs four units in 30 equal moves, from 2 below the strip's
                 // position to 2 above: move 15 is level with it, and move 30 is where it is
                 // released.
                 t.game->move(edge, at.y - 2 + 4.0f * static_cast<float>(i) / 30);
                 t.step();
             }
             t.game->up(edge, at.y + 2);
             t.steps(60);
             if (t.HasFailure()) return;
         }
         t.robot(14);
     }},
    {"BitesOutOfTheCakeThenThePauseCard",
     [](DamageTracking& t) {
         serveCake(t);
         t.steps(120);
         for (int i = 0; i < 10; ++i) {
             // Ten taps from x = -1.5 to 1.2, their height going round 0.5, 0.4 and 0.3, all on
             // the cake at the origin.
             t.tap(-1.5f + 0.3f * static_cast<float>(i), 0.5f - 0.1f * static_cast<float>(i % 3));
             t.steps(12);
         }
         t.steps(60);
         t.tapObject("Paused_Menu");
         t.steps(60);
         t.tapObject("P_Resume_X");
         t.steps(60);
     }},
    {"TheIdleHandComesPlaysAndGoes",
     [](DamageTracking& t) {
         ASSERT_TRUE(t.game->begin("Scene3"));
         // Left alone until just before the hand comes; then one whole round of its drag (fading
         // in, pressing, carrying, holding, lifting, fading out), and a touch that sends it away.
         while (t.game->events("hint").empty() && t.game->clock().time < 10)
             t.game->engine().step(HeadlessRunner::kStep);
         // The waiting steps go to the engine alone and are not painted, so comparing starts when
         // the hint has come. The wait gives up at 10 on the game's clock.
         ASSERT_FALSE(t.game->events("hint").empty()) << "the hand never came";
         t.steps(300);
         t.tap(0, 3.3f);
         t.steps(10);
     }},
    {"StretchedBitesWithAStarCrossing",
     [](DamageTracking& t) {
         ASSERT_TRUE(t.game->begin("MainMenu"));
         t.steps(30);
         Scene& scene = t.game->scene();
         SceneObject& panel = addSprite(scene, "Panel", "menu/panel_rate", {0, 0, 0}, 500);
         panel.get<SpriteRenderer>()->maskInteraction = MaskInteraction::VisibleOutsideMask;
         for (int b = 0; b < 10; ++b) {
             auto m = std::make_unique<SceneObject>("Bite" + std::to_string(b));
             // Ten bites from x = -2.6 to 2.35 at heights 1.6, 1.3 and 1, close enough to overlap
             // at the size set below.
             m->setLocalPosition({-2.6f + 0.55f * b, 1.6f - 0.3f * (b % 3), 0});
             m->setLocalScale({4.3f, 3.7f, 1});
             m->add<SpriteMask>().image = "common/particle_dot";
             scene.addRoot(std::move(m));
         }
         SceneObject& star = addSprite(scene, "Star", "common/particle_star", {-4, 2, 0}, 600);
         star.setLocalScale({1.7f, 1.7f, 1});
         // Across the bites and back, a little turned: damage that cuts through them anywhere.
         for (int i = 0; i < 240 && !t.HasFailure(); ++i) {
             // Goes from 0 to just under 1 twice. At i = 60 the star is at (0, 1.5), and at i =
             // 120 it jumps back to (-4, 2.1), which damages two distant places in one frame.
             float k = static_cast<float>(i % 120) / 120;
             star.setLocalPosition({-4 + 8 * k, 2.1f - 1.2f * k, 0});
             star.setLocalRotation({0, 0, 3.0f * static_cast<float>(i)});
             t.step();
         }
     }},
    {"ABittenPanelChangesThenItsBitesMoveThenAnotherScene",
     [](DamageTracking& t) {
         ASSERT_TRUE(t.game->begin("MainMenu"));
         t.steps(30);
         BittenPanel p = bitePanel(t.game->scene());
         t.steps(20);
         // The panel fades where it stands, then slides, under bites that stand still...
         SceneObject& panel = p.panel->object();
         // The first 20 steps bring alpha down to 0.6, where it stays; the next 20 slide the panel
         // to x = 0.6. Colour and place thus never change in the same step.
         for (int i = 1; i <= 40 && !t.HasFailure(); ++i) {
             if (i <= 20)
                 p.panel->color.a = 1 - 0.02f * static_cast<float>(i);
             else
                 panel.setLocalPosition({0.03f * static_cast<float>(i - 20), 0, 0});
             t.step();
         }
         t.steps(20);
         // ...then stands still while one bite after another moves over it, or off it.
         for (int i = 0; i < 60 && !t.HasFailure(); ++i) {
             // Bite 0 moves for steps 0 to 19, then bite 1, then bite 2, each ending 1 to the
             // right and 0.8 lower.
             SceneObject* bite = p.bites[static_cast<size_t>(i / 20)];
             Vec3 at = bite->localPosition();
             bite->setLocalPosition({at.x + 0.05f, at.y - 0.04f, 0});
             t.step();
         }
         t.steps(20);
         // What the cut is made and kept in is the size of the panel, less than the stage...
         const MaskLayer& layers = t.screen.stage->masks();
         EXPECT_GT(layers.bytes(), 0u);
         // The limit is one picture of the whole stage at four bytes a pixel: 1024 * 576 * 4 =
         // 2359296 bytes.
         EXPECT_LT(layers.bytes(), size_t{kWidth} * kHeight * 4);
         // ...and goes once nothing is bitten.
         for (SceneObject* bite : p.bites) bite->setActive(false);
         t.steps(2);
         EXPECT_EQ(layers.bytes(), 0u);
         // The same panel and bites in another scene: nothing of the first is laid there.
         t.game->engine().requestLoad("Scene1");
         // The load happens in this step. From here on p belongs to the scene left behind and is
         // not used again.
         t.step();
         ASSERT_EQ(t.game->scene().name(), "Scene1");
         bitePanel(t.game->scene());
         t.steps(180);
     }},
};

}  // namespace

TEST_P(DamageTracking, PaintingOnlyWhatChangedGivesTheWholeFrame) {
    std::get<1>(GetParam()).run(*this);
    // An assertion inside a play leaves only the play, so the test has to stop here itself.
    if (HasFatalFailure()) return;
    EXPECT_EQ(game->errorLines(), std::vector<std::string>{});
    // It really was painted in part, most of the time.
    EXPECT_GT(inPart * 2, frames) << inPart << " of " << frames << " frames painted in part";
    // On average a partial frame must repaint less than half the stage, that is under 294912 of
    // its 589824 pixels.
    EXPECT_LT(repaintedPixels, static_cast<long>(inPart) * kWidth * kHeight / 2);
}

// Each of the three kinds runs each of the six plays, 18 tests in all.
INSTANTIATE_TEST_SUITE_P(Plays, DamageTracking,
                         ::testing::Combine(::testing::Values(Kind::SoftwareTexture,
                                                              Kind::SoftwareInPlace, Kind::Gl),
                                            ::testing::ValuesIn(kPlays)),
                         [](const auto& p) {
                             Kind k = std::get<0>(p.param);
                             const char* kind = k == Kind::Gl                ? "Gl"
                                                : k == Kind::SoftwareTexture ? "SoftwareTexture"
                                                                             : "SoftwareInPlace";
                             // Gives names such as Gl_TheIdleHandComesPlaysAndGoes, so one kind or
                             // one play can be picked with a test filter.
                             return std::string(kind) + "_" + std::get<1>(p.param).name;
                         });
