#include <SDL_image.h>
#include <gtest/gtest.h>

#include "frontends/sdl/pictures/PictureRasteriser.h"
#include "sdl/SdlTestSupport.h"

using namespace cake;
using namespace cake::test;

struct BoxCase {
    const char* name;
    const char* svg;
    std::optional<PictureRasteriser::Box> box;
};

class SvgBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(SvgBox, IsReadFromTheRootElement) {
    const BoxCase& c = GetParam();
    auto box = PictureRasteriser::readBox(c.svg);
    ASSERT_EQ(box.has_value(), c.box.has_value());
    if (!box) return;
    EXPECT_FLOAT_EQ(box->x, c.box->x);
    EXPECT_FLOAT_EQ(box->y, c.box->y);
    EXPECT_FLOAT_EQ(box->width, c.box->width);
    EXPECT_FLOAT_EQ(box->height, c.box->height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SvgBox,
    ::testing::Values(
        BoxCase{
            "ViewBox",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9" viewBox="0 0 760 640">)",
            PictureRasteriser::Box{0, 0, 760, 640}},
        BoxCase{"CommasAndOffset", R"(<svg viewBox='5,6, 50 25'>)",
                PictureRasteriser::Box{5, 6, 50, 25}},
        BoxCase{"CommentBeforeTheRoot",
                R"(<!-- an <svg width="1" height="1"> in words --><svg viewBox="0 0 30 20">)",
                PictureRasteriser::Box{0, 0, 30, 20}},
        BoxCase{"SizeWithoutViewBox", R"(<svg width="40px" height="10">)",
                PictureRasteriser::Box{0, 0, 40, 10}},
        BoxCase{"StrokeWidthIsNotAWidth", R"(<svg stroke-width="3" height="10">)", std::nullopt},
        BoxCase{"PercentagesSayNothing", R"(<svg width="100%" height="100%">)", std::nullopt},
        BoxCase{"NotAnSvg", "<html></html>", std::nullopt}),
    [](const auto& c) { return std::string(c.param.name); });

// A full-stage background is drawn in strips on several cores; put together they must be the
// picture SDL2_image draws in one piece, but for a little anti-aliasing along slanted edges (a
// strip starts its edges afresh where the whole picture carried them down from the top): a strip
// out of place or a row lost would differ along whole rows.
TEST(PictureRasteriser, StripsJoinIntoTheWholePicture) {
    auto file = *realAssets().image("menu/menu_bg");
    float ppu = 96;
    auto pic = PictureRasteriser::drawOne({file, ppu});
    ASSERT_TRUE(pic.surface) << pic.error;
    EXPECT_FLOAT_EQ(pic.worldWidth, 13.34f);
    EXPECT_FLOAT_EQ(pic.worldHeight, 7.5f);
    EXPECT_EQ(pic.width, 1281);
    EXPECT_EQ(pic.height, 720);
    EXPECT_TRUE(pic.opaque);

    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    SurfacePtr whole(IMG_LoadSizedSVG_RW(rw, pic.width, pic.height));
    SDL_RWclose(rw);
    ASSERT_TRUE(whole);
    long differ = 0;
    int worst = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width - 1; ++x) {
            int d = colourDistance(rgbAt(pic.surface.get(), x, y), rgbAt(whole.get(), x, y));
            worst = std::max(worst, d);
            differ += d > 2;
        }
    EXPECT_LT(differ, pic.width * pic.height / 2000) << "worst difference " << worst;
    EXPECT_LE(worst, 48);
}

TEST(PictureRasteriser, APictureIsItsViewBoxInWorldUnitsAtAnyDensity) {
    ArtFolder folder;
    folder.picture("test/wide", solidSvg(300, 120, "#336699"));
    auto file = *folder.assets().image("test/wide");
    for (float ppu : {50.0f, 96.0f, 144.0f, 300.0f}) {
        auto pic = PictureRasteriser::drawOne({file, ppu});
        ASSERT_TRUE(pic.surface) << pic.error;
        EXPECT_FLOAT_EQ(pic.worldWidth, 3);
        EXPECT_FLOAT_EQ(pic.worldHeight, 1.2f);
        EXPECT_EQ(pic.width, std::lround(3 * ppu));
        EXPECT_EQ(pic.height, std::lround(1.2f * ppu));
        EXPECT_EQ(rgbAt(pic.surface.get(), pic.width / 2, pic.height / 2), 0x336699u);
    }
    // A texture the renderer cannot hold is drawn smaller rather than not at all.
    auto capped = PictureRasteriser::drawOne({file, 1000, 1024});
    ASSERT_TRUE(capped.surface);
    EXPECT_EQ(capped.width, 1024);
    EXPECT_FLOAT_EQ(capped.worldWidth, 3);
}

// A batch that may hold only so many finished pixels still hands over every picture whole, one
// bigger than the bound among them, however slowly they are taken.
TEST(PictureRasteriser, ABatchHoldingFewPixelsHandsOverEveryPicture) {
    ArtFolder folder;
    std::vector<PictureRasteriser::Request> requests;
    for (int n = 0; n < 8; ++n) {
        std::string name = "test/p" + std::to_string(n);
        folder.picture(name, solidSvg(100 + 50 * n, 100, n % 2 ? "#FF0000" : "#0000FF"));
    }
    folder.picture("test/big", solidSvg(2000, 1000, "#00FF00"));
    AssetPaths assets = folder.assets();
    for (int n = 0; n < 8; ++n)
        requests.push_back({*assets.image("test/p" + std::to_string(n)), 96});
    requests.push_back({*assets.image("test/big"), 96});
    const size_t bound = 200 * 96 * 4;  // two of the smallest
    PictureRasteriser::Batch batch(requests, 4, nullptr, SIZE_MAX, {0, 0}, bound);
    std::vector<bool> seen(requests.size());
    while (!batch.done())
        batch.collect(
            [&](size_t i, PictureRasteriser::Picture& p) {
                ASSERT_TRUE(p.surface) << p.error;
                int side = i == 8 ? 1920 : 96 + 48 * static_cast<int>(i);
                EXPECT_EQ(p.width, side);
                EXPECT_EQ(rgbAt(p.surface.get(), p.width - 1, p.height - 1),
                          i == 8 ? 0x00FF00u : (i % 2 ? 0xFF0000u : 0x0000FFu));
                seen[i] = true;
            },
            true, 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 9);
}
