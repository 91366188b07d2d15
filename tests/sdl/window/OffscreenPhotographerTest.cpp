#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/SpriteBounds.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/GalleryStore.h"
#include "engine/services/PngCheck.h"
#include "frontends/sdl/window/OffscreenCanvas.h"
#include "frontends/sdl/window/OffscreenPhotographer.h"
#include "game/GameGuides.h"
#include "game/eating/SceneFive.h"
#include "robot/Autoplay.h"
#include "sdl/SdlTestSupport.h"
#include "support/RobotRun.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

SurfacePtr decode(const std::string& png) {
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SurfacePtr loaded(IMG_Load_RW(rw, 1));
    if (!loaded) return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

// The real camera of the front ends, remembering the area it was last asked for and the whole
// frame as the screen showed it at that moment.
struct WatchedCamera : Photographer {
    explicit WatchedCamera(const Camera& screen) : screen(screen) {}
    const Camera& screen;
    MemoryLog log;
    OffscreenPhotographer real{realAssets(), log, {}};
    std::optional<Shot> last;
    SurfacePtr frame;
    std::optional<std::string> take(const Scene& scene, const Shot& shot,
                                    std::string& why) override {
        last = shot;
        auto canvas = OffscreenCanvas::create(screen.screenWidth(), screen.screenHeight(),
                                              realAssets(), log, {}, why);
        if (!canvas) return std::nullopt;
        canvas->draw(scene, screen);
        frame.reset(SDL_ConvertSurfaceFormat(canvas->surface(), SDL_PIXELFORMAT_ARGB8888, 0));
        return real.take(scene, shot, why);
    }
};

// Where the picture and the frame agree: the share of the frame's pixels in the picture's area
// whose colour is within `tolerance` of the picture's at the same place (the picture, drawn
// larger, sampled at each frame pixel's centre).
double agreement(SDL_Surface* picture, SDL_Surface* frame, const Camera& camera,
                 const Photographer::Shot& shot, int tolerance) {
    Vec2 topLeft = camera.worldToScreen({shot.min.x, shot.max.y, 0});
    Vec2 bottomRight = camera.worldToScreen({shot.max.x, shot.min.y, 0});
    int left = static_cast<int>(std::ceil(topLeft.x)), top = static_cast<int>(std::ceil(topLeft.y));
    int right = static_cast<int>(bottomRight.x), bottom = static_cast<int>(bottomRight.y);
    long same = 0, all = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            int px = static_cast<int>((x + 0.5f - topLeft.x) / (bottomRight.x - topLeft.x) *
                                      static_cast<float>(picture->w));
            int py = static_cast<int>((y + 0.5f - topLeft.y) / (bottomRight.y - topLeft.y) *
                                      static_cast<float>(picture->h));
            ++all;
            same += colourDistance(rgbAt(picture, px, py), rgbAt(frame, x, y)) <= tolerance;
        }
    return all ? static_cast<double>(same) / static_cast<double>(all) : 0;
}

// The robot decorates a cake and carries it to the eating scene; `dress` may change the cake as
// it arrives. Returns the picture kept of it and the eating scene's frame at that moment.
struct Kept {
    std::string png;
    SurfacePtr picture, frame;
    Photographer::Shot shot;
    Camera camera;
    std::vector<std::string> errors;
};
Kept keepTheRobotsCake(const std::function<void(Scene&)>& dress = {}) {
    TempDir dir;
    Camera screen;
    auto camera = std::make_shared<WatchedCamera>(screen);
    TestGame::Options options;
    options.idleHint = false;
    options.galleryFolder = dir / "gallery";
    options.photographer = camera;
    TestGame game(options);
    screen = game.engine().camera();
    Kept k;
    if (!game.begin("Scene4")) return k;
    Autoplay robot(game.engine(), gameGuides());
    bool dressed = false;
    driveRobot(
        game, robot,
        [&] {
            if (dress && !dressed && game.scene().name() == "Scene5") {
                dress(game.scene());
                dressed = true;
            }
            return !game.events("gallery").empty();
        },
        60);
    k.errors = game.errorLines();
    if (game.events("gallery").empty() || !camera->last) return k;
    k.frame = std::move(camera->frame);
    k.camera = screen;
    k.shot = *camera->last;
    k.png = readFile(dir / "gallery" / game.events("gallery")[0]["file"].get<std::string>());
    k.picture = decode(k.png);
    return k;
}

}  // namespace

// The picture kept of the robot's cake is the eating scene's own frame at that moment, cut to
// the cake and drawn 512 pixels high: where nothing plays over the cake (the bursts of the
// greeting fly over it then) the two agree, and a cake dressed otherwise gives another picture.
TEST(OffscreenPhotographer, TheKeptPictureIsTheEatingScenesFrameCutToTheCake) {
    Kept robots = keepTheRobotsCake();
    ASSERT_TRUE(robots.picture) << "no picture kept";
    EXPECT_TRUE(robots.errors.empty());
    EXPECT_TRUE(PngCheck::whole(robots.png, GalleryStore::kMostPictureSide));
    EXPECT_EQ(robots.picture->h, SceneFive::kPictureHeight);
    float aspect =
        (robots.shot.max.x - robots.shot.min.x) / (robots.shot.max.y - robots.shot.min.y);
    EXPECT_NEAR(robots.picture->w, aspect * SceneFive::kPictureHeight, 2);
    double own =
        agreement(robots.picture.get(), robots.frame.get(), robots.camera, robots.shot, 24);
    EXPECT_GT(own, 0.9);

    Kept other = keepTheRobotsCake([](Scene& scene) {
        scene.forEachObject([](SceneObject& o) {
            if (o.name() == "Doll1Pic(Clone)") o.get<SpriteRenderer>()->image = "decorating/doll_4";
        });
    });
    ASSERT_TRUE(other.picture) << "no picture kept";
    EXPECT_NE(other.png, robots.png);
    EXPECT_GT(agreement(other.picture.get(), other.frame.get(), other.camera, other.shot, 24), 0.9);
    // The bar each picture clears with its own frame tells the two cakes apart.
    EXPECT_LT(agreement(robots.picture.get(), other.frame.get(), other.camera, other.shot, 24),
              0.9);
}

// Only the objects asked for are drawn, whatever lies over them; the area is held to the stage
// (never the frame round it); an area too small to be drawn that high, or none, is refused.
TEST(OffscreenPhotographer, OnlyTheSubjectsAreDrawnWithinTheStage) {
    TestGame game;
    ASSERT_TRUE(game.begin("Scene5"));
    game.seconds(1);
    Scene& scene = game.scene();
    MemoryLog log;
    OffscreenPhotographer camera(realAssets(), log, {});
    std::string why;
    Photographer::Shot shot{
        {scene.find("Background"), scene.find("Plate"), scene.find("MainObject")},
        {-2, -3},
        {2, 3},
        240};
    auto plain = camera.take(scene, shot, why);
    ASSERT_TRUE(plain) << why;
    SurfacePtr drawn = decode(*plain);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->w, 160);
    EXPECT_EQ(drawn->h, 240);

    // Drawn beside the game first, the picture comes out the same.
    OffscreenPhotographer beside(realAssets(), log, {}, true);
    beside.prepare(scene, shot);
    for (int i = 0; i < 500 && !beside.prepared(); ++i) SDL_Delay(10);
    EXPECT_TRUE(beside.prepared());
    auto prepared = beside.take(scene, shot, why);
    ASSERT_TRUE(prepared) << why;
    EXPECT_EQ(*prepared, *plain);

    SceneObject& flash = *scene.findAny("PhotoFlash");
    flash.setActive(true);
    auto underTheFlash = camera.take(scene, shot, why);
    ASSERT_TRUE(underTheFlash) << why;
    EXPECT_EQ(*underTheFlash, *plain);
    shot.subjects.push_back(&flash);
    auto ofTheFlash = camera.take(scene, shot, why);
    ASSERT_TRUE(ofTheFlash) << why;
    SurfacePtr white = decode(*ofTheFlash);
    EXPECT_EQ(rgbAt(white.get(), 80, 120), 0xffffffu);

    // Two units wide, of which two thirds of a unit lie on the stage, left of x = -6.67.
    Photographer::Shot edge{{scene.find("Background")}, {-8, -1}, {-6, 1}, 120};
    auto cut = camera.take(scene, edge, why);
    ASSERT_TRUE(cut) << why;
    SurfacePtr onStage = decode(*cut);
    EXPECT_NEAR(onStage->w, 40, 1);
    EXPECT_EQ(onStage->h, 120);
    EXPECT_EQ(log.texts(Log::Level::Error), std::vector<std::string>{});

    for (Photographer::Shot refused : {Photographer::Shot{shot.subjects, {0, 0}, {0.01f, 0.01f}},
                                       Photographer::Shot{shot.subjects, {0, 0}, {0, 1}},
                                       Photographer::Shot{shot.subjects, {9, 0}, {10, 1}}}) {
        why.clear();
        EXPECT_FALSE(camera.take(scene, refused, why));
        EXPECT_FALSE(why.empty());
    }
}
