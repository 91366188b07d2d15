/*
 * Checks that a resized copy laid down through StretchScratch matches, pixel for pixel, what SDL's
 * software renderer gives by itself. The comparing tests draw the same picture on separate but
 * equal Screens, one with SDL_RenderCopy and one with StretchScratch::draw, then compare what
 * pixels() reads back. They run once for each stage format. The other tests cover which copies the
 * scratch accepts and which it leaves alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/StretchScratch.h"

using namespace cake;

namespace {

constexpr int kWidth = 320, kHeight = 200;

// A software screen whose stage is kept in a texture, as the window keeps it, with a picture of
// every alpha and colour on it: soft edges, clear holes, half-clear bands.
struct Screen {
    // Ends with the canvas as render target and the ground painted, so a test can draw at once.
    // The format is used for both the surface and the canvas.
    explicit Screen(Uint32 format) {
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, format));
        renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        canvas.reset(
            SDL_CreateTexture(renderer.get(), format, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight));
        SurfacePtr art(SDL_CreateRGBSurfaceWithFormat(0, 90, 70, 32, SDL_PIXELFORMAT_ARGB8888));
        auto* px = static_cast<Uint32*>(art->pixels);
        for (int y = 0; y < art->h; ++y)
            for (int x = 0; x < art->w; ++x) {
                // Alpha climbs from 0 at the left to 255 at the right, and every seventh row is
                // flipped: x = 44 gives 126, or 129 on a flipped row.
                Uint32 a = (x * 255 / (art->w - 1)) ^ (y % 7 == 0 ? 0xff : 0);
                // Clears diagonal runs of 9x9 blocks, those whose column and row add up to a
                // multiple of five. Colour is still written under the zero alpha.
                if ((x / 9 + y / 9) % 5 == 0) a = 0;
                Uint32 r = (x * 37 + y * 11) & 0xff, g = (x * 5 + y * 53) & 0xff,
                       b = (x * y) & 0xff;
                // The pitch is in bytes, so it is divided by 4 to step through 32-bit pixels.
                px[y * (art->pitch / 4) + x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        picture.reset(SDL_CreateTextureFromSurface(renderer.get(), art.get()));
        SDL_SetTextureScaleMode(picture.get(), SDL_ScaleModeLinear);
        SDL_SetRenderTarget(renderer.get(), canvas.get());
        paintGround();
    }
    // A busy ground to blend onto.
    void paintGround() {
        // Opaque bands, 8 of 40 pixels, cover the full 320 without blending, so painting again
        // wipes whatever was drawn before.
        SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_NONE);
        for (int i = 0; i < 8; ++i) {
            SDL_SetRenderDrawColor(renderer.get(), static_cast<Uint8>(30 * i), 200, 90, 255);
            SDL_Rect band{i * kWidth / 8, 0, kWidth / 8, kHeight};
            SDL_RenderFillRect(renderer.get(), &band);
        }
    }
    // The stage's pixels as the screen shows them.
    std::vector<Uint32> pixels() {
        // Goes through the screen surface, then makes the canvas the target again so that drawing
        // can carry on after a read.
        SDL_RenderFlush(renderer.get());
        SDL_SetRenderTarget(renderer.get(), nullptr);
        SDL_RenderCopy(renderer.get(), canvas.get(), nullptr, nullptr);
        SDL_RenderFlush(renderer.get());
        std::vector<Uint32> out(static_cast<size_t>(kWidth) * kHeight);
        SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(),
                             kWidth * 4);
        SDL_SetRenderTarget(renderer.get(), canvas.get());
        return out;
    }
    void setLook(SDL_BlendMode blend, SDL_Color tint) {
        SDL_SetTextureBlendMode(picture.get(), blend);
        SDL_SetTextureColorMod(picture.get(), tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(picture.get(), tint.a);
    }
    // Fields are destroyed last to first: textures must go before their renderer, and the renderer
    // before the surface it draws on.
    SurfacePtr surface;
    RendererPtr renderer;
    TexturePtr canvas, picture;
};

struct Case {
    std::string what;
    SDL_Rect src, dst;
    SDL_BlendMode blend;
    SDL_Color tint;
};

// Every case changes size by a scale that isn't whole, so samples fall between the picture's
// pixels. Two run off the stage: the bottom right one ends at 381 by 247 on a stage of 320 by 200.
// A new case must satisfy StretchScratch::wanted, which the test asserts.
const std::vector<Case> kCases = {
    {"shrunk", {0, 0, 90, 70}, {20, 30, 61, 47}, SDL_BLENDMODE_BLEND, {255, 255, 255, 255}},
    {"grown", {0, 0, 90, 70}, {10, 5, 173, 131}, SDL_BLENDMODE_BLEND, {255, 255, 255, 255}},
    {"tinted, half clear",
     {0, 0, 90, 70},
     {40, 20, 121, 99},
     SDL_BLENDMODE_BLEND,
     {255, 140, 60, 128}},
    {"part of it", {12, 9, 50, 40}, {100, 60, 140, 77}, SDL_BLENDMODE_BLEND, {255, 255, 255, 255}},
    {"past the top left",
     {0, 0, 90, 70},
     {-30, -25, 150, 120},
     SDL_BLENDMODE_BLEND,
     {255, 255, 255, 255}},
    {"past the bottom right",
     {0, 0, 90, 70},
     {250, 150, 131, 97},
     SDL_BLENDMODE_BLEND,
     {200, 255, 255, 255}},
    {"added", {0, 0, 90, 70}, {60, 40, 101, 83}, SDL_BLENDMODE_ADD, {255, 255, 255, 200}},
    {"tinted, not blended",
     {0, 0, 90, 70},
     {60, 40, 101, 83},
     SDL_BLENDMODE_NONE,
     {90, 255, 170, 255}},
};

// The parameter is the pixel format of the stage.
class StretchedCopies : public ::testing::TestWithParam<Uint32> {};

TEST_P(StretchedCopies, GiveTheSamePixelsAsTheRenderersOwnStretch) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(StretchScratch::wanted(c.src, c.dst, c.blend, c.tint));
        // New screens for each case, so nothing drawn by one case shows in the next.
        Screen own(GetParam()), through(GetParam());
        // Only `own` needs its look set here, because scratch.draw is handed the blend and tint
        // directly.
        own.setLook(c.blend, c.tint);
        SDL_RenderCopy(own.renderer.get(), own.picture.get(), &c.src, &c.dst);

        StretchScratch scratch(through.renderer.get());
        // A bigger copy first leaves its pixels in the scratch: none of them may show after.
        SDL_Rect big{0, 0, 300, 190};
        ASSERT_TRUE(scratch.draw(through.picture.get(), {0, 0, 90, 70}, big, SDL_BLENDMODE_NONE,
                                 {255, 255, 255, 0}));
        // The big copy went onto the stage too, unblended, so the ground is restored before the
        // copy being compared.
        through.paintGround();
        ASSERT_TRUE(scratch.draw(through.picture.get(), c.src, c.dst, c.blend, c.tint));
        EXPECT_GT(scratch.bytes(), 0u);
        EXPECT_TRUE(own.pixels() == through.pixels());
    }
}

// Three screens are used: `own` gives the whole copy, `ground` the bare stage, and `through` the
// copy cut by the clip.
TEST_P(StretchedCopies, CutByAClipKeepTheSamplesOfTheWholeCopy) {
    Screen own(GetParam()), through(GetParam());
    SDL_Rect src{0, 0, 90, 70}, dst{30, 20, 157, 121};
    own.setLook(SDL_BLENDMODE_BLEND, {255, 255, 255, 255});
    SDL_RenderCopy(own.renderer.get(), own.picture.get(), &src, &dst);
    std::vector<Uint32> whole = own.pixels();
    Screen ground(GetParam());
    std::vector<Uint32> bare = ground.pixels();

    // Lies wholly inside the copy, so all four sides cut it. Its left edge is 41 pixels into the
    // copy, and sampling has to carry on from there rather than start afresh at the clip.
    SDL_Rect clip{71, 43, 64, 52};
    SDL_RenderSetClipRect(through.renderer.get(), &clip);
    StretchScratch scratch(through.renderer.get());
    ASSERT_TRUE(
        scratch.draw(through.picture.get(), src, dst, SDL_BLENDMODE_BLEND, {255, 255, 255, 255}));
    // The clip is the caller's again afterwards.
    SDL_Rect after{};
    // Asked before pixels(), which switches render targets; the clip goes with the target.
    SDL_RenderGetClipRect(through.renderer.get(), &after);
    EXPECT_TRUE(SDL_RectEquals(&after, &clip));
    std::vector<Uint32> cut = through.pixels();
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            SDL_Point p{x, y};
            size_t i = static_cast<size_t>(y) * kWidth + x;
            // SDL_PointInRect leaves out the right and bottom edges, so the copy is expected for x
            // from 71 to 134 and y from 43 to 94.
            Uint32 want = SDL_PointInRect(&p, &clip) ? whole[i] : bare[i];
            // Counted, so a bad copy gives one failure with a total instead of one for each pixel.
            if (cut[i] != want) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_P(StretchedCopies, LeaveNearestSampledPicturesToTheRenderer) {
    // SDL samples a nearest copy its own way on the way to blending it: not what a scratch gives.
    Screen screen(GetParam());
    SDL_SetTextureScaleMode(screen.picture.get(), SDL_ScaleModeNearest);
    StretchScratch scratch(screen.renderer.get());
    EXPECT_FALSE(scratch.draw(screen.picture.get(), {0, 0, 90, 70}, {10, 10, 120, 93},
                              SDL_BLENDMODE_BLEND, {255, 255, 255, 255}));
    // A refused copy must not have set aside any scratch memory either.
    EXPECT_EQ(scratch.bytes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(StageFormats, StretchedCopies,
                         ::testing::Values(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888),
                         [](const auto& p) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and each must be different.
                             return std::string(p.param == SDL_PIXELFORMAT_ARGB8888 ? "Argb"
                                                                                    : "Rgb");
                         });

// A plain TEST, run once, as wanted() isn't given a stage format.
TEST(StretchedCopies, OnlyResizedCopiesThatBlendOrTintGoThroughTheScratch) {
    struct Row {
        SDL_Rect src, dst;
        SDL_BlendMode blend;
        SDL_Color tint;
        bool wanted;
    };
    // Pairs around each limit: the same size is refused but one pixel wider is wanted; an
    // unblended shrink is refused at full tint but wanted at alpha 254. An empty destination is
    // refused even though it blends.
    const Row rows[] = {
        {{0, 0, 90, 70}, {0, 0, 90, 70}, SDL_BLENDMODE_BLEND, {255, 255, 255, 255}, false},
        {{0, 0, 90, 70}, {0, 0, 91, 70}, SDL_BLENDMODE_BLEND, {255, 255, 255, 255}, true},
        {{0, 0, 90, 70}, {0, 0, 45, 35}, SDL_BLENDMODE_NONE, {255, 255, 255, 255}, false},
        {{0, 0, 90, 70}, {0, 0, 45, 35}, SDL_BLENDMODE_NONE, {255, 255, 255, 254}, true},
        {{0, 0, 90, 70}, {0, 0, 0, 35}, SDL_BLENDMODE_BLEND, {255, 255, 255, 255}, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(StretchScratch::wanted(r.src, r.dst, r.blend, r.tint), r.wanted)
            << r.dst.w << "x" << r.dst.h << " blend " << r.blend << " alpha " << int(r.tint.a);
}

}  // namespace
