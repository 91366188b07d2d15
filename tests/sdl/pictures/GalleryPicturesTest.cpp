#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/services/GalleryImage.h"
#include "engine/services/GalleryStore.h"
#include "frontends/sdl/pictures/GalleryPictures.h"
#include "frontends/sdl/window/OffscreenCanvas.h"
#include "sdl/SdlTestSupport.h"
#include "support/PngBytes.h"

using namespace cake;
using namespace cake::test;
namespace fs = std::filesystem;

namespace {

// A PNG of one colour, written by the decoder's own library so that it decodes for sure.
std::string solidPng(int width, int height, Uint32 rgb, const fs::path& scratch) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(s.get(), nullptr, 0xFF000000u | rgb);
    IMG_SavePNG(s.get(), scratch.c_str());
    std::ifstream in(scratch, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whole by its structure (every chunk's CRC holds) but with pixel data that is no deflate stream:
// the store passes it, only decoding finds it out.
std::string undecodablePng() {
    std::string header("\x00\x00\x00\x10\x00\x00\x00\x10\x08\x02\x00\x00\x00", 13);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", std::string(64, '\x7f')) + pngChunk("IEND", "");
}

struct GalleryPictureFiles : ::testing::Test {
    TempDir dir;
    GalleryStore store{dir / "gallery"};
    std::string keep(const std::string& png) {
        std::string why;
        auto name = store.save(png, why);
        EXPECT_TRUE(name) << why;
        return name.value_or("");
    }
};

}  // namespace

// A picture of the store decodes at its own size, 100 pixels a world unit; anything else is an
// error naming it, never a surface.
TEST_F(GalleryPictureFiles, OnlyTheStoresWholePicturesDecode) {
    std::string good = keep(solidPng(40, 30, 0x3366CC, dir / "solid.png"));
    std::string undecodable = keep(undecodablePng());
    ASSERT_FALSE(undecodable.empty());
    std::ofstream(dir / "gallery" / "holiday.png", std::ios::binary)
        << solidPng(8, 8, 0xFF0000, dir / "other.png");

    auto pic = GalleryPictures::decode(store, good);
    ASSERT_TRUE(pic.surface) << pic.error;
    EXPECT_EQ(pic.width, 40);
    EXPECT_EQ(pic.height, 30);
    EXPECT_FLOAT_EQ(pic.worldWidth, 0.4f);
    EXPECT_FLOAT_EQ(pic.worldHeight, 0.3f);
    EXPECT_EQ(pic.surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
    EXPECT_EQ(rgbAt(pic.surface.get(), 20, 15), 0x3366CCu);

    for (const std::string& bad :
         {undecodable, std::string("holiday.png"), std::string("cake-000000077-00000000.png"),
          std::string("../solid.png")}) {
        SCOPED_TRACE(bad);
        auto none = GalleryPictures::decode(store, bad);
        EXPECT_FALSE(none.surface);
        EXPECT_NE(none.error.find(bad), std::string::npos) << none.error;
    }
}

// However many pixels a picture has, it is held at most kMostHeldSide a side, its shape and its
// size in the world its own.
TEST_F(GalleryPictureFiles, ABigPictureIsHeldSmallerAtItsOwnWorldSize) {
    const int side = GalleryPictures::kMostHeldSide;
    std::string big = keep(solidPng(2 * side, side, 0x3366CC, dir / "big.png"));
    auto pic = GalleryPictures::decode(store, big);
    ASSERT_TRUE(pic.surface) << pic.error;
    EXPECT_EQ(pic.width, side);
    EXPECT_EQ(pic.height, side / 2);
    EXPECT_FLOAT_EQ(pic.worldWidth, 2 * side / 100.0f);
    EXPECT_FLOAT_EQ(pic.worldHeight, side / 100.0f);
    EXPECT_EQ(colourDistance(rgbAt(pic.surface.get(), side / 2, side / 4), 0x3366CC), 0);
}

// A sprite naming a gallery picture shows it, in the window's drawing as in the headless
// screenshots (both paint through the stage renderer); one that cannot be decoded is named once
// in the log and the rest of the frame is drawn.
TEST_F(GalleryPictureFiles, ASpriteShowsAGalleryPictureAndPassesOverADamagedOne) {
    std::string good = keep(solidPng(200, 100, 0x22AA44, dir / "solid.png"));
    std::string undecodable = keep(undecodablePng());
    ArtFolder folder;
    folder.picture("test/red", solidSvg(100, 100, "#FF0000"));
    folder.scene("Empty", {{"objects", nlohmann::json::array()}});
    AssetPaths assets = folder.assets();
    LiveGame game = makeGame(assets);
    ASSERT_TRUE(game.engine().begin("Empty"));
    addSprite(game.scene(), "Cake", GalleryImage::imageName(good), {-2, 0, 0});
    addSprite(game.scene(), "Damaged", GalleryImage::imageName(undecodable), {0, 0, 0});
    addSprite(game.scene(), "Fine", "test/red", {2, 0, 0});
    game.frames(1);
    std::string error;
    StageRenderer::Options options;
    options.gallery = &store;
    auto canvas = OffscreenCanvas::create(1280, 720, assets, *game.log, options, error);
    ASSERT_TRUE(canvas) << error;
    const Camera& camera = game.engine().camera();
    canvas->draw(game.scene(), camera);
    canvas->draw(game.scene(), camera);

    // 2 x 1 world units round (-2, 0).
    for (Vec3 at : {Vec3{-2, 0, 0}, Vec3{-2.9f, 0.4f, 0}, Vec3{-1.1f, -0.4f, 0}}) {
        Vec2 p = camera.worldToScreen(at);
        EXPECT_EQ(canvas->rgbAt(static_cast<int>(p.x), static_cast<int>(p.y)), 0x22AA44u);
    }
    Vec2 beyond = camera.worldToScreen({-2, 0.6f, 0});
    EXPECT_NE(canvas->rgbAt(static_cast<int>(beyond.x), static_cast<int>(beyond.y)), 0x22AA44u);
    Vec2 fine = camera.worldToScreen({2, 0, 0});
    EXPECT_EQ(canvas->rgbAt(static_cast<int>(fine.x), static_cast<int>(fine.y)), 0xFF0000u);
    auto errors = game.log->texts(Log::Level::Error);
    ASSERT_EQ(errors.size(), 1u) << game.errors();
    EXPECT_NE(errors[0].find(undecodable), std::string::npos) << errors[0];
}

// Without a gallery (a drawing that was given none) the name shows nothing and reaches no file.
TEST_F(GalleryPictureFiles, WithoutAGalleryNothingIsRead) {
    std::string good = keep(solidPng(20, 20, 0x22AA44, dir / "solid.png"));
    ArtFolder folder;
    folder.scene("Empty", {{"objects", nlohmann::json::array()}});
    AssetPaths assets = folder.assets();
    LiveGame game = makeGame(assets);
    ASSERT_TRUE(game.engine().begin("Empty"));
    addSprite(game.scene(), "Cake", GalleryImage::imageName(good), {0, 0, 0});
    game.frames(1);
    std::string error;
    auto canvas = OffscreenCanvas::create(640, 360, assets, *game.log, {}, error);
    ASSERT_TRUE(canvas) << error;
    canvas->draw(game.scene(), game.engine().camera());
    EXPECT_NE(canvas->rgbAt(320, 180), 0x22AA44u);
    EXPECT_EQ(game.log->texts(Log::Level::Error).size(), 1u) << game.errors();
}
