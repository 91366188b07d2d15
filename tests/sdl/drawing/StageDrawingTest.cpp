/*
 * Draws scenes into memory, or through a hidden GL window, and checks the resulting pixels against
 * what the scene data and the camera say should be there. Each test builds a game, starts a scene,
 * adds objects if it needs them, runs the frames it needs, draws, and then reads colours back at
 * points worked out with the camera. Where a picture's own artwork matters, it is rasterised a
 * second time as a reference and the frame is compared with that. The order counts: objects have
 * to be in the scene, and the frames run, before the drawing that is measured. Tests that sample
 * many pixels also require a minimum number of samples, so that they cannot pass by looking at
 * nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/particles/ParticleEmitter.h"
#include "engine/render/SpriteMask.h"
#include "engine/ui/ScrollView.h"
#include "frontends/sdl/drawing/StageGeometry.h"
#include "frontends/sdl/pictures/PictureRasteriser.h"
#include "frontends/sdl/window/OffscreenCanvas.h"
#include "sdl/SdlTestSupport.h"

using namespace cake;
using namespace cake::test;

namespace {

// Colours are packed as 0xRRGGBB, the form rgbAt results are compared in, with no alpha.
constexpr Uint32 kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;
// The bare stage colour in the same packing. Tests read it as "nothing was drawn here".
const Uint32 kStage = (Uint32(StageRenderer::kStageColour.r) << 16) |
                      (Uint32(StageRenderer::kStageColour.g) << 8) | StageRenderer::kStageColour.b;

// The projected point is cut down to a whole pixel and the colour is read with no tolerance, so
// callers pick points well inside a flat area and inside the surface.
Uint32 worldPixel(SDL_Surface* s, const Camera& camera, float wx, float wy) {
    Vec2 p = camera.worldToScreen({wx, wy, 0});
    return rgbAt(s, static_cast<int>(p.x), static_cast<int>(p.y));
}

// A picture as the game placed it, to say what colour the screen should show at a pixel.
struct Reference {
    // Its surface is empty when rasterising failed, so check it before kindAt reads from it.
    PictureRasteriser::Picture pic;
    Vec2 centre;       // screen pixels
    float angle = 0;   // degrees clockwise on screen
    // Sizes only, with no sign: a mirrored object would be looked up unmirrored, so this serves
    // objects that are not flipped. Neither side may be zero, because locate divides by both.
    Vec2 scale{1, 1};  // screen pixels per reference pixel
    // The reference pixel under a screen pixel; false when off the picture.
    bool locate(int x, int y, int& rx, int& ry) const {
        // Runs the placement backwards: take the offset of the pixel's centre from the picture's
        // centre, undo the turn, undo the scale, then count from the top left corner. With a
        // picture 200 wide centred on x = 640 at scale 1 and no turn, screen x 540 gives -99.5,
        // plus 100 is 0.5, so reference column 0.
        float dx = x + 0.5f - centre.x, dy = y + 0.5f - centre.y;
        float a = -angle * 3.14159265f / 180;
        float lx = dx * std::cos(a) - dy * std::sin(a), ly = dx * std::sin(a) + dy * std::cos(a);
        // Floor and not a plain cast: a cast would turn -0.5 into 0 and count a pixel just off the
        // left or top edge as lying on the picture.
        rx = static_cast<int>(std::floor(lx / scale.x + pic.width / 2.0f));
        ry = static_cast<int>(std::floor(ly / scale.y + pic.height / 2.0f));
        return rx >= 0 && ry >= 0 && rx < pic.width && ry < pic.height;
    }
    // Fully covered (alpha 255) or fully clear around the pixel, and of one colour: a place
    // where filtering cannot blur the answer.
    enum class Kind { Edge, Solid, Clear };
    // Looks at the 5 by 5 block round the pixel. The pixel itself has to lie on the picture, since
    // its colour is read before any bounds are checked; call this only after locate has said yes.
    Kind kindAt(int rx, int ry) const {
        Uint32 c = rgbAt(pic.surface.get(), rx, ry);
        bool solid = true, clear = true;
        for (int j = -2; j <= 2; ++j)
            for (int i = -2; i <= 2; ++i) {
                // Places off the picture count as clear. In a fully opaque picture the pixel at
                // column 1 is therefore an Edge, because column -1 has alpha 0, and only from
                // column 2 on can it be Solid.
                int a = (rx + i < 0 || ry + j < 0 || rx + i >= pic.width || ry + j >= pic.height)
                            ? 0
                            : alphaAt(pic.surface.get(), rx + i, ry + j);
                // The alpha test comes first for a reason: a place off the picture has alpha 0,
                // which stops the expression before rgbAt is asked for a pixel that does not
                // exist.
                solid = solid && a == 255 &&
                        colourDistance(rgbAt(pic.surface.get(), rx + i, ry + j), c) <= 6;
                clear = clear && a == 0;
            }
        return solid ? Kind::Solid : clear ? Kind::Clear : Kind::Edge;
    }
};

// Rebuilds what the stage should show for one sprite. The object must have a SpriteRenderer, and
// its image must be one the assets can find, as both are dereferenced here.
Reference referenceOf(const SceneObject& o, const AssetPaths& assets, const Camera& camera) {
    const auto* sprite = o.get<SpriteRenderer>();
    Reference r;
    // Rasterised at the camera's scale, so at an object scale of 1 one reference pixel covers one
    // screen pixel.
    r.pic = PictureRasteriser::drawOne({*assets.image(sprite->image), camera.scale()});
    r.centre = camera.worldToScreen(o.position());
    // The sign changes because a positive turn is counter-clockwise in the world, while Reference
    // counts degrees clockwise on the screen.
    r.angle = -o.rotation().z;
    Vec3 s = o.lossyScale();
    r.scale = {std::abs(s.x), std::abs(s.y)};
    return r;
}

// Accepts the colour anywhere in the 3 by 3 block round the pixel, which forgives a picture that
// lands up to one pixel aside. The pixel has to be at least one in from the border of the frame.
bool nearlyAt(SDL_Surface* shot, int x, int y, Uint32 want, int tolerance) {
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            if (colourDistance(rgbAt(shot, x + i, y + j), want) <= tolerance) return true;
    return false;
}

}  // namespace

// Samples a grid of the frame and works out for each point, from the two reference pictures, which
// colour belongs there. Points on the logo and points on plain background are tallied apart, so
// that a missing logo cannot hide behind a good background.
TEST(StageDrawing, TheSplashShowsItsBackgroundAndItsLogoWhereTheyStand) {
    AssetPaths assets = realAssets();
    LiveGame game = makeGame(assets);
    ASSERT_TRUE(game.engine().begin());
    game.until(1.0);
    auto canvas = canvasFor(game, assets);
    ASSERT_TRUE(canvas);
    const Camera& camera = game.engine().camera();
    canvas->draw(game.scene(), camera);
    SDL_Surface* shot = canvas->surface();

    // Counts exact colours on every fourth pixel both ways. A frame of flat fills would give only
    // a handful.
    std::set<Uint32> colours;
    for (int y = 0; y < shot->h; y += 4)
        for (int x = 0; x < shot->w; x += 4) colours.insert(rgbAt(shot, x, y));
    EXPECT_GT(colours.size(), 500u) << "the frame is nearly blank";

    SceneObject* logo = game.scene().find("Logo");
    SceneObject* background = game.scene().find("SplashBackground");
    ASSERT_TRUE(logo && background);
    Reference logoRef = referenceOf(*logo, assets, camera);
    Reference bgRef = referenceOf(*background, assets, camera);
    ASSERT_TRUE(logoRef.pic.surface && bgRef.pic.surface) << logoRef.pic.error << bgRef.pic.error;
    // Read after the draw with no frame run in between, so it is the tint the logo was drawn with.
    Color tint = logo->get<SpriteRenderer>()->color;

    int logoSamples = 0, logoHits = 0, bgSamples = 0, bgHits = 0;
    // The margin of 8 keeps the neighbours that nearlyAt reads inside the frame.
    for (int y = 8; y < shot->h - 8; y += 9) {
        for (int x = 8; x < shot->w - 8; x += 9) {
            int lx = 0, ly = 0, bx = 0, by = 0;
            // Without one sure colour behind the point there is nothing to blend the logo with, so
            // such points are left out of both tallies.
            if (!bgRef.locate(x, y, bx, by) || bgRef.kindAt(bx, by) != Reference::Kind::Solid)
                continue;
            Uint32 behind = rgbAt(bgRef.pic.surface.get(), bx, by);
            bool onLogo = logoRef.locate(x, y, lx, ly);
            // Off the logo's picture is as good as a clear part of it: the background shows.
            // Points near an edge of the artwork are neither Solid nor Clear and go uncounted.
            auto kind = onLogo ? logoRef.kindAt(lx, ly) : Reference::Kind::Clear;
            if (kind == Reference::Kind::Solid) {
                Uint32 art = rgbAt(logoRef.pic.surface.get(), lx, ly);
                Uint32 want = 0;
                // Blends one channel at a time: artwork times tint, weighted by the tint's alpha,
                // plus what is behind weighted by the rest. Artwork 200 with tint 1 and alpha 0.5
                // over 100 gives 150. The sum must not pass 255, or it would spill into the next
                // channel when shifted.
                for (int shift : {16, 8, 0}) {
                    float t = shift == 16 ? tint.r : shift == 8 ? tint.g : tint.b;
                    float v = ((art >> shift) & 0xff) * t * tint.a +
                              ((behind >> shift) & 0xff) * (1 - tint.a);
                    want |= static_cast<Uint32>(std::lround(v)) << shift;
                }
                ++logoSamples;
                logoHits += nearlyAt(shot, x, y, want, 12);
            } else if (kind == Reference::Kind::Clear) {
                ++bgSamples;
                bgHits += nearlyAt(shot, x, y, behind, 12);
            }
        }
    }
    // Without these floors, references that matched nowhere would leave zero hits of zero samples
    // and the shares below would hold.
    ASSERT_GT(logoSamples, 200);
    ASSERT_GT(bgSamples, 200);
    // Whole-number arithmetic rounds the bar down: 201 samples need 194 hits. The few misses
    // allowed cover points that filtering or rounding still shifts.
    EXPECT_GE(logoHits, logoSamples * 97 / 100)
        << logoHits << " of " << logoSamples << " logo pixels";
    EXPECT_GE(bgHits, bgSamples * 97 / 100)
        << bgHits << " of " << bgSamples << " background pixels";
    EXPECT_EQ(game.errors(), "");
}

// Props parked just past the stage's edges must never show, whatever the window's shape: the
// frame owns every pixel outside the stage, and those pixels are the tiled frame picture.
class ThemedFrame : public ::testing::TestWithParam<std::pair<int, int>> {};

// Draws the same window shape twice, once with props and once with an empty scene. Outside the
// stage the two must agree pixel for pixel, and must also match the frame picture rasterised here.
TEST_P(ThemedFrame, OwnsEveryPixelOutsideTheStage) {
    const auto screen = GetParam();  // a plain pair: lambdas below may capture it
    auto [width, height] = screen;
    ArtFolder folder;
    folder.picture("test/red", solidSvg(100, 100, "#FF0000"));
    nlohmann::json props = {{"objects", nlohmann::json::array()}};
    props["objects"].push_back(
        {{"name", "Background"},
         {"components",
          {{{"type", "SpriteRenderer"}, {"image", "menu/menu_bg"}, {"sortingOrder", -100}}}}});
    // Each prop is 1 world unit of picture scaled by 1.5, so it reaches 0.75 from its centre: the
    // one at x = 8 covers 7.25 to 8.75. The last sits at a corner, and the order of 500 puts all
    // of them far above the background's -100.
    int n = 0;
    for (auto [x, y] :
         std::vector<std::pair<float, float>>{{8, 0}, {-8, 0}, {0, 4.3f}, {0, -4.3f}, {7.2f, 3.9f}})
        props["objects"].push_back(
            {{"name", "Prop" + std::to_string(n++)},
             {"position", {x, y}},
             {"scale", {1.5, 1.5}},
             {"components",
              {{{"type", "SpriteRenderer"}, {"image", "test/red"}, {"sortingOrder", 500}}}}});
    folder.scene("Props", props);
    folder.scene("Empty", {{"objects", nlohmann::json::array()}});
    AssetPaths assets = folder.assets();

    // Each call plays a game of its own, with the screen size set before the scene begins. The
    // game ends with the call while the canvas lives on, so afterwards only its surface is read.
    auto render = [&](const std::string& scene) {
        LiveGame game = makeGame(assets);
        game.engine().mutableCamera().setScreenSize(screen.first, screen.second);
        EXPECT_TRUE(game.engine().begin(scene));
        game.frames(1);
        auto canvas = canvasFor(game, assets);
        canvas->draw(game.scene(), game.engine().camera());
        EXPECT_EQ(game.errors(), "");
        return canvas;
    };
    auto withProps = render("Props");
    auto empty = render("Empty");
    ASSERT_TRUE(withProps && empty);
    Camera camera;
    camera.setScreenSize(width, height);
    SDL_Rect stage = StageGeometry::stageRect(camera);
    // A window the stage fills completely has no outside pixels, and the loop below would then
    // prove nothing.
    ASSERT_TRUE(stage.w < width || stage.h < height) << "this window shape has no frame";

    auto tile =
        PictureRasteriser::drawOne({*assets.image(StageRenderer::kFrameTile), camera.scale()});
    ASSERT_TRUE(tile.surface) << tile.error;
    // Tiles are laid so that one starts at the middle of the window. For a width of 1024 and a
    // tile 100 wide, ox is 512 % 100 - 100 = -88, and x = 512 gives 600 % 100 = 0, the tile's
    // first column. Taking off a whole tile keeps the origin negative, so x - ox never is and the
    // remainder is a valid column.
    int ox = (width / 2) % tile.width - tile.width, oy = (height / 2) % tile.height - tile.height;
    long outside = 0, leaks = 0, notTile = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool inStage =
                x >= stage.x && x < stage.x + stage.w && y >= stage.y && y < stage.y + stage.h;
            Uint32 c = rgbAt(withProps->surface(), x, y);
            if (inStage) continue;
            ++outside;
            // A pixel counts at most once, whether it differs from the empty scene or is red. The
            // test for red still catches a prop's colour if both drawings had it.
            leaks += c != rgbAt(empty->surface(), x, y) || c == kRed;
            Uint32 want = rgbAt(tile.surface.get(), (x - ox) % tile.width, (y - oy) % tile.height);
            // One step of difference is allowed for rounding.
            notTile += colourDistance(c, want) > 1;
        }
    EXPECT_GT(outside, 0);
    EXPECT_EQ(leaks, 0) << "pixels of parked props showed outside the stage";
    EXPECT_EQ(notTile, 0) << "pixels outside the stage that are not the frame picture";
    // And the stage itself is painted up to its edge.
    EXPECT_NE(rgbAt(withProps->surface(), stage.x, stage.y + stage.h / 2), kStage);
    EXPECT_NE(rgbAt(withProps->surface(), stage.x + stage.w - 1, stage.y + stage.h / 2), kStage);
}

// Two shapes near 4:3 and two much wider ones. The names are joined with an x, as in 1024x768,
// because a test name may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(WindowShapes, ThemedFrame,
                         ::testing::Values(std::pair{1024, 768}, std::pair{1680, 720},
                                           std::pair{1366, 1024}, std::pair{2560, 1080}),
                         [](const auto& shape) {
                             return std::to_string(shape.param.first) + "x" +
                                    std::to_string(shape.param.second);
                         });

// Where a picture lands and which way round: its size is its viewBox times its scale, a negative
// scale or a flip mirrors it, a turn goes counter-clockwise, and a fill keeps the picture's left.
struct PlacementCase {
    // Becomes the test's name, so it has to be unique among the cases and made of letters, digits
    // and underscores.
    const char* name;
    Vec3 scale;
    float turn;
    // Counts only when fill is 1, as the UiImage path does not read it.
    bool flipX;
    float fill;  // below 1: drawn as a UiImage with this fill amount
    // World points and the exact colour at each. There is no tolerance, so keep them clear of the
    // picture's edges and of its middle seam.
    std::vector<std::pair<Vec2, Uint32>> expected;
};

class PicturePlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PicturePlacement, PutsTheColoursWhereTheTransformSays) {
    const PlacementCase& c = GetParam();
    ArtFolder folder;
    // At 100 pixels a world unit this is 2 wide and 1 high: red from x = -1 to 0, blue from 0 to
    // 1, and y from -0.5 to 0.5.
    folder.picture("test/halves", halvesSvg(200, 100, "#FF0000", "#0000FF"));
    folder.scene("Empty", {{"objects", nlohmann::json::array()}});
    AssetPaths assets = folder.assets();
    LiveGame game = makeGame(assets);
    ASSERT_TRUE(game.engine().begin("Empty"));
    auto object = std::make_unique<SceneObject>("Picture");
    object->setLocalScale(c.scale);
    object->setLocalRotation({0, 0, c.turn});
    if (c.fill < 1) {
        auto& image = object->add<UiImage>();
        image.image = "test/halves";
        image.setFillAmount(c.fill);
    } else {
        auto& sprite = object->add<SpriteRenderer>();
        sprite.image = "test/halves";
        sprite.flipX = c.flipX;
    }
    game.scene().addRoot(std::move(object));
    game.frames(1);
    auto canvas = canvasFor(game, assets);
    const Camera& camera = game.engine().camera();
    canvas->draw(game.scene(), camera);
    for (auto& [at, colour] : c.expected)
        EXPECT_EQ(worldPixel(canvas->surface(), camera, at.x, at.y), colour)
            << "at (" << at.x << ", " << at.y << ")";
}

// The points follow from that 2 by 1 picture. A quarter turn carries the red half from (-0.5, 0)
// to (0, -0.5) and leaves (0.8, 0) bare, since the picture is then only 0.5 to each side. Enlarged
// by 1.5 it ends at x = 1.5, so 1.4 is blue and 1.6 is stage. Half filled keeps only red, which a
// mirrored scale moves to the right.
INSTANTIATE_TEST_SUITE_P(
    Cases, PicturePlacement,
    ::testing::Values(
        PlacementCase{
            "Plain",
            {1, 1, 1},
            0,
            false,
            1,
            {{{-0.5f, 0}, kRed}, {{0.5f, 0}, kBlue}, {{1.1f, 0}, kStage}, {{0, 0.6f}, kStage}}},
        PlacementCase{
            "MirroredByScale", {-1, 1, 1}, 0, false, 1, {{{-0.5f, 0}, kBlue}, {{0.5f, 0}, kRed}}},
        PlacementCase{
            "MirroredByFlip", {1, 1, 1}, 0, true, 1, {{{-0.5f, 0}, kBlue}, {{0.5f, 0}, kRed}}},
        PlacementCase{"TurnedAQuarter",
                      {1, 1, 1},
                      90,
                      false,
                      1,
                      {{{0, -0.5f}, kRed}, {{0, 0.5f}, kBlue}, {{0.8f, 0}, kStage}}},
        PlacementCase{"Enlarged",
                      {1.5f, 1.5f, 1},
                      0,
                      false,
                      1,
                      {{{1.4f, 0}, kBlue}, {{-1.4f, 0.7f}, kRed}, {{1.6f, 0}, kStage}}},
        PlacementCase{
            "HalfFilled", {1, 1, 1}, 0, false, 0.5f, {{{-0.5f, 0}, kRed}, {{0.5f, 0}, kStage}}},
        PlacementCase{"HalfFilledMirrored",
                      {-1, 1, 1},
                      0,
                      false,
                      0.5f,
                      {{{0.5f, 0}, kRed}, {{-0.5f, 0}, kStage}}}),
    [](const auto& c) { return std::string(c.param.name); });

// A bite is a mask: the cake is cut where it lies and the plate behind shows; jam that is only
// visible inside a mask shows only there. The software renderer does this by hand, the GL one on
// the graphics card: both must give the same picture.
class SpriteMasks : public ::testing::TestWithParam<bool> {};

// One scene, drawn by the software renderer or by the GL one, ends up in a surface of the same
// format, and the same checks then run on both.
TEST_P(SpriteMasks, CutTheSpritesThatAskForIt) {
    bool gl = GetParam();
    ArtFolder folder;
    // In world units the plate spans -2 to 2 both ways, the cake -1 to 1, the jam and the glaze
    // are 2 by 2, and the bite is a disc of radius 0.5.
    folder.picture("test/blue", solidSvg(400, 400, "#0000FF"));
    folder.picture("test/red", solidSvg(200, 200, "#FF0000"));
    folder.picture("test/green", solidSvg(200, 200, "#00FF00"));
    folder.picture("test/bite", discSvg(100, "#000000"));
    auto sprite = [](const char* name, const char* image, Vec2 at, int order, const char* mask) {
        return nlohmann::json{{"name", name},
                              {"position", {at.x, at.y}},
                              {"components",
                               {{{"type", "SpriteRenderer"},
                                 {"image", image},
                                 {"sortingOrder", order},
                                 {"maskInteraction", mask}}}}};
    };
    auto maskAt = [](const char* name, Vec2 at) {
        return nlohmann::json{{"name", name},
                              {"position", {at.x, at.y}},
                              {"components", {{{"type", "SpriteMask"}, {"image", "test/bite"}}}}};
    };
    folder.scene("Table", {{"objects",
                            {sprite("Plate", "test/blue", {0, 0}, 0, "none"),
                             sprite("Cake", "test/red", {0, 0}, 1, "visibleOutsideMask"),
                             sprite("Jam", "test/green", {-1.5f, 1.5f}, 2, "visibleInsideMask"),
                             sprite("Glaze", "test/red", {0, -1.8f}, 1, "visibleOutsideMask"),
                             maskAt("Bite", {1, 0}), maskAt("Window", {-1.5f, 1.5f})}}});
    AssetPaths assets = folder.assets();
    LiveGame game = makeGame(assets);
    // The scene names this type, so it is registered before the scene is begun.
    game.runtime->registry().add(SpriteMask::classInfo());
    ASSERT_TRUE(game.engine().begin("Table")) << game.engine().failure().value_or("");
    game.scene().find("Glaze")->get<SpriteRenderer>()->color = {1, 1, 1, 0.5f};
    game.frames(1);
    const Camera& camera = game.engine().camera();

    // Declared in the order they depend on each other. When a failed ASSERT leaves the test early,
    // they are destroyed in reverse: stage, then renderer, then window.
    SurfacePtr shot;
    std::unique_ptr<OffscreenCanvas> canvas;
    WindowPtr window;
    RendererPtr renderer;
    std::unique_ptr<StageRenderer> stage;
    bool videoStarted = false;
    if (!gl) {
        canvas = canvasFor(game, assets);
        ASSERT_TRUE(canvas);
        canvas->draw(game.scene(), camera);
        EXPECT_FALSE(canvas->stage().masks().onGraphicsCard());
        shot.reset(SDL_ConvertSurfaceFormat(canvas->surface(), SDL_PIXELFORMAT_ARGB8888, 0));
    } else {
        // SDL picks its video driver when the subsystem starts, so the hint has to be set first.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (videoStarted)
            window.reset(SDL_CreateWindow("masks", 0, 0, camera.screenWidth(),
                                          camera.screenHeight(),
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL));
        // SDL_CreateRenderer takes a driver's index and not its name, so the list is searched for
        // "opengl" until one gives a renderer.
        if (window)
            for (int i = 0; i < SDL_GetNumRenderDrivers() && !renderer; ++i) {
                SDL_RendererInfo info;
                if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == "opengl")
                    renderer.reset(SDL_CreateRenderer(
                        window.get(), i, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
            }
        // A machine without GL skips and does not fail. The skip returns at once, so the window
        // and the video subsystem are given back here first.
        if (!renderer) {
            window.reset();
            if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
            GTEST_SKIP() << "no GL renderer here";
        }
        std::string error;
        stage = StageRenderer::create(renderer.get(), assets, *game.log, {}, error);
        ASSERT_TRUE(stage) << error;
        EXPECT_TRUE(stage->masks().onGraphicsCard());
        stage->draw(game.scene(), camera);
        shot.reset(SDL_CreateRGBSurfaceWithFormat(0, camera.screenWidth(), camera.screenHeight(),
                                                  32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_EQ(SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                       shot->pixels, shot->pitch),
                  0);
    }

    EXPECT_EQ(worldPixel(shot.get(), camera, -0.5f, 0), kRed) << "the cake away from the bite";
    EXPECT_EQ(worldPixel(shot.get(), camera, 0.8f, 0), kBlue) << "the plate through the bite";
    // The point is about 0.73 from the bite's centre, outside its radius of 0.5 but still on the
    // cake.
    EXPECT_EQ(worldPixel(shot.get(), camera, 0.8f, 0.7f), kRed) << "the cake beside the bite";
    EXPECT_EQ(worldPixel(shot.get(), camera, -1.5f, 1.5f), kGreen) << "jam inside its window";
    // On the jam's picture, but 0.8 from the centre of its window, so the plate must show.
    EXPECT_EQ(worldPixel(shot.get(), camera, -0.7f, 1.5f), kBlue) << "jam outside its window";
    // Still within the jam's picture, which reaches x = -2.5, but past the plate's edge at -2 and
    // outside the mask. Jam that ignored its mask would show here.
    EXPECT_EQ(worldPixel(shot.get(), camera, -2.2f, 1.5f), kStage) << "outside everything";
    // Red at half alpha over blue is 127.5 in each of the two channels, hence 0x80007F with a
    // little room for rounding.
    EXPECT_LE(colourDistance(worldPixel(shot.get(), camera, 0, -1.5f), 0x80007F), 3)
        << "half-clear glaze on the plate";
    // The bite's soft rim blends cake into plate: never darker than both, as a cut done with
    // the wrong alpha arithmetic would leave it.
    Vec2 centre = camera.worldToScreen({1, 0, 0});
    float radius = 0.5f * camera.scale();
    int rim = 0;
    // Only the left side of the bite is walked: its centre lies on the cake's right edge at x = 1,
    // so the other half has no cake to cut.
    for (int a = 100; a <= 260; a += 4) {
        float rad = static_cast<float>(a) * 3.14159265f / 180;
        for (float r = radius - 1.5f; r <= radius + 1.5f; r += 0.5f) {
            Uint32 c = rgbAt(shot.get(), static_cast<int>(centre.x + r * std::cos(rad)),
                             static_cast<int>(centre.y + r * std::sin(rad)));
            // Red and blue in any mix add up to 255, a quarter red being about 64 + 191. The limit
            // of 240 leaves room for rounding but not for a dark rim.
            EXPECT_GE(static_cast<int>(c >> 16) + static_cast<int>(c & 0xff), 240) << std::hex << c;
            ++rim;
        }
    }
    EXPECT_GT(rim, 0);
    EXPECT_EQ(game.errors(), "");
    // Each goes before the thing it was built on, and the video subsystem last, once nothing uses
    // it.
    stage.reset();
    renderer.reset();
    window.reset();
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

INSTANTIATE_TEST_SUITE_P(Renderers, SpriteMasks, ::testing::Values(false, true),
                         [](const auto& r) { return r.param ? "GL" : "Software"; });

// Finds the box of the black letters and counts the green outline apart, so the outline does not
// add to the measured height. The letter H has a flat top and foot, which makes its box the height
// of a capital.
TEST(StageDrawing, TextStandsItsSizeTallCentredOnItsObject) {
    ArtFolder folder;
    folder.scene("Empty", {{"objects", nlohmann::json::array()}});
    AssetPaths assets = folder.assets();
    LiveGame game = makeGame(assets);
    ASSERT_TRUE(game.engine().begin("Empty"));
    for (auto [size, y] : std::vector<std::pair<float, float>>{{1.0f, 1.5f}, {0.5f, -1.5f}}) {
        auto object = std::make_unique<SceneObject>("Text" + std::to_string(size));
        object->setLocalPosition({0, y, 0});
        auto& text = object->add<TextMesh>();
        text.text = "HH";
        text.size = size;
        text.color = {0, 0, 0, 1};
        text.outline = {0, 1, 0, 1};
        game.scene().addRoot(std::move(object));
    }
    game.frames(1);
    auto canvas = canvasFor(game, assets);
    const Camera& camera = game.engine().camera();
    canvas->draw(game.scene(), camera);
    for (auto [size, y] : std::vector<std::pair<float, float>>{{1.0f, 1.5f}, {0.5f, -1.5f}}) {
        Vec2 c = camera.worldToScreen({0, y, 0});
        // Starting values that the first black pixel replaces. If no letter is found they stay,
        // the height comes out far below zero, and the checks fail.
        int top = 100000, bottom = -1, left = 100000, right = -1, outline = 0;
        // Searches one size above and below and three sizes to each side. The large text is
        // searched from y = 0.5 to 2.5 and the small one from -2 to -1, so neither sees the other.
        for (int py = static_cast<int>(c.y - size * camera.scale());
             py < c.y + size * camera.scale(); ++py)
            for (int px = static_cast<int>(c.x - 3 * size * camera.scale());
                 px < c.x + 3 * size * camera.scale(); ++px) {
                Uint32 p = rgbAt(canvas->surface(), px, py);
                if (colourDistance(p, 0x000000) < 40) {
                    top = std::min(top, py);
                    bottom = std::max(bottom, py);
                    left = std::min(left, px);
                    right = std::max(right, px);
                }
                outline += colourDistance(p, kGreen) < 40;
            }
        float letter = size * camera.scale();
        EXPECT_NEAR(bottom - top + 1, letter, 3) << "letter height for size " << size;
        EXPECT_NEAR((top + bottom + 1) / 2.0, c.y, 3) << "centred up and down";
        EXPECT_NEAR((left + right + 1) / 2.0, c.x, 3) << "centred left and right";
        EXPECT_GT(outline, static_cast<int>(letter)) << "the outline is drawn";
    }
    EXPECT_EQ(game.errors(), "");
}

// Two kinds of object share one frame: particles on the left at x = -3 and a clipped strip on the
// right round x = 2, far enough apart not to touch.
TEST(StageDrawing, ParticlesAndScrollViewsDrawWhereTheyShould) {
    ArtFolder folder;
    folder.picture("test/red", solidSvg(100, 100, "#FF0000"));
    folder.picture("test/green", solidSvg(400, 100, "#00FF00"));
    folder.scene("Empty", {{"objects", nlohmann::json::array()}});
    AssetPaths assets = folder.assets();
    LiveGame game = makeGame(assets);
    ASSERT_TRUE(game.engine().begin("Empty"));

    auto emitterObject = std::make_unique<SceneObject>("Sparks");
    emitterObject->setLocalPosition({-3, 0, 0});
    auto& emitter = emitterObject->add<ParticleEmitter>();
    emitter.image = "test/red";
    // One burst with no further rate, no speed, a long life and equal start and end values keeps
    // the particles still and unchanged, so their place and size can be checked exactly. At size
    // 0.6 they span x = -3.3 to -2.7.
    emitter.burst = 5;
    emitter.rate = 0;
    emitter.speed = {0, 0};
    emitter.lifetime = 10;
    emitter.sizeStart = emitter.sizeEnd = 0.6f;
    emitter.colorStart = emitter.colorEnd = {1, 1, 1, 1};
    game.scene().addRoot(std::move(emitterObject)).get<ParticleEmitter>()->play();

    // A strip 4 wide seen through a view 2 wide: only the view's width of it shows.
    auto strip = std::make_unique<SceneObject>("Strip");
    strip->setLocalPosition({2, 0, 0});
    auto content = std::make_unique<SceneObject>("Content");
    content->add<SpriteRenderer>().image = "test/green";
    // Ownership moves to the strip and later to the scene, but the object itself stays where it
    // is, so this reference holds to the end of the test.
    SceneObject& contentRef = strip->addChild(std::move(content));
    auto& view = strip->add<ScrollView>();
    // The view is 2 wide round x = 2, so it shows x from 1 to 3. The points below lie just inside
    // and just outside those two edges.
    view.viewSize = {2, 2};
    view.contentSize = {4, 1};
    view.content = &contentRef;
    game.scene().addRoot(std::move(strip));
    game.frames(2);

    auto canvas = canvasFor(game, assets);
    const Camera& camera = game.engine().camera();
    canvas->draw(game.scene(), camera);
    SDL_Surface* shot = canvas->surface();
    EXPECT_EQ(worldPixel(shot, camera, -3, 0), kRed) << "particles at their emitter";
    EXPECT_EQ(worldPixel(shot, camera, -3.5f, 0), kStage) << "a particle is its size across";
    // Read back after the frames and not assumed to be 0, since the view holds the content and may
    // have placed it.
    Vec3 contentAt = contentRef.position();
    EXPECT_EQ(worldPixel(shot, camera, 2.5f, contentAt.y), kGreen) << "the strip inside its view";
    EXPECT_EQ(worldPixel(shot, camera, 1.2f, contentAt.y), kGreen);
    EXPECT_EQ(worldPixel(shot, camera, 3.3f, contentAt.y), kStage)
        << "the strip past the view's right edge";
    EXPECT_EQ(worldPixel(shot, camera, 0.7f, contentAt.y), kStage)
        << "the strip past the view's left edge";
    EXPECT_EQ(game.errors(), "");
}

// Compares how far the image library's frame count moves over a fixed number of draws under three
// arrangements of who takes pictures in.
TEST(StageDrawing, PicturesFromTheBackgroundAreTakenInWhereTheOwnerSays) {
    ArtFolder folder;
    folder.picture("test/red", solidSvg(100, 100, "#FF0000"));
    folder.scene("Table",
                 {{"objects",
                   {{{"name", "Dot"},
                     {"components", {{{"type", "SpriteRenderer"}, {"image", "test/red"}}}}}}}});
    AssetPaths assets = folder.assets();
    LiveGame game = makeGame(assets);
    ASSERT_TRUE(game.engine().begin("Table"));
    const Camera& camera = game.engine().camera();
    // Longer than the stage will wait for its owner, so the row in which the owner never calls
    // must reach the point where the stage steps in.
    constexpr int frames = StageRenderer::kMostFramesWaiting + 10;
    // The image library's frames, told by when a picture it hands out was last used.
    struct Row {
        const char* what;
        bool ownerTakesIn, ownerCalls;
        // How far lastUsed should advance over the loop: by one a frame in the first two rows, and
        // once in all when the stage has to step in.
        std::uint64_t taken;
    };
    const Row rows[] = {
        {"each frame, while drawing", false, false, frames},
        {"by the owner, between frames", true, true, frames},
        {"by the stage itself when the owner has not for too long", true, false, 1},
    };
    // Each row gets its own canvas, and so its own image library, while the game and its scene are
    // shared.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StageRenderer::Options options;
        options.takeInBetweenFrames = row.ownerTakesIn;
        std::string error;
        auto canvas = OffscreenCanvas::create(camera.screenWidth(), camera.screenHeight(), assets,
                                              *game.log, options, error);
        ASSERT_TRUE(canvas) << error;
        canvas->draw(game.scene(), camera);
        const ImageLibrary::Image* dot = canvas->stage().images().get("test/red");
        ASSERT_TRUE(dot);
        // Taken after a first draw, so the difference below counts the loop's frames alone.
        std::uint64_t first = dot->lastUsed;
        for (int i = 0; i < frames; ++i) {
            canvas->draw(game.scene(), camera);
            if (row.ownerCalls) canvas->stage().betweenFrames();
        }
        // The image is asked for again, so the check does not lean on a pointer from before the
        // loop.
        EXPECT_EQ(canvas->stage().images().get("test/red")->lastUsed - first, row.taken);
        // The dot has no position of its own and stands at the centre of the screen. The count
        // alone would not show that it is still drawn.
        EXPECT_EQ(canvas->rgbAt(camera.screenWidth() / 2, camera.screenHeight() / 2), kRed);
    }
    EXPECT_EQ(game.errors(), "");
}
