/*
 * Checks that stretched picture copies come out with the pixels SDL's software renderer gives,
 * whichever route they take. Screen and Direct each build a small software renderer with a ground
 * and a patterned picture. A test draws the same copy once with plain SDL_RenderCopy and once
 * through StretchScratch, on separate instances, then compares the whole pixel buffers for
 * equality. Below that level, LinearStretch is compared with SDL_SoftStretchLinear, and
 * BandWorkers is checked for how it shares out bands and counts cores. The comparisons are exact,
 * with no tolerance, so a rounding change in either route fails them.
 */
#include <gtest/gtest.h>
#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "frontends/sdl/pictures/BandWorkers.h"
#include "frontends/sdl/software/LinearStretch.h"
#include "frontends/sdl/software/StretchScratch.h"

using namespace cake;

namespace {

// Both comparison screens share this size, and paintGround relies on the width dividing by 8: 320
// / 8 gives bands of 40 pixels that leave no column unpainted.
constexpr int kWidth = 320, kHeight = 200;

// A software screen whose stage is kept in a texture, as the window keeps it, with a picture of
// every alpha and colour on it: soft edges, clear holes, half-clear bands.
struct Screen {
    // Leaves the canvas texture as the render target with its ground painted, so a test can draw
    // at once. The target has to stay the canvas between calls, which is why pixels() puts it
    // back.
    explicit Screen(Uint32 format) {
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, format));
        renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        canvas.reset(
            SDL_CreateTexture(renderer.get(), format, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight));
        SurfacePtr art(SDL_CreateRGBSurfaceWithFormat(0, 90, 70, 32, SDL_PIXELFORMAT_ARGB8888));
        auto* px = static_cast<Uint32*>(art->pixels);
        for (int y = 0; y < art->h; ++y)
            for (int x = 0; x < art->w; ++x) {
                // Alpha climbs from 0 at the left edge to 255 at the right, and the xor mirrors it
                // on each seventh row. At x = 60, 60 * 255 / 89 is 171, while on row 0 it becomes
                // 171 ^ 255 = 84, so neighbouring rows differ sharply and the vertical smoothing
                // has something to blend.
                Uint32 a = (x * 255 / (art->w - 1)) ^ (y % 7 == 0 ? 0xff : 0);
                // Cuts clear 9 by 9 blocks in diagonals. Colour is still written under alpha 0, so
                // a stretch that mixes channels differently around a hole shows up in the
                // comparison.
                if ((x / 9 + y / 9) % 5 == 0) a = 0;
                Uint32 r = (x * 37 + y * 11) & 0xff, g = (x * 5 + y * 53) & 0xff,
                       b = (x * y) & 0xff;
                // The pitch is in bytes and the pixels are four bytes each, hence the division; a
                // row may be longer than the width.
                px[y * (art->pitch / 4) + x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        picture.reset(SDL_CreateTextureFromSurface(renderer.get(), art.get()));
        SDL_SetTextureScaleMode(picture.get(), SDL_ScaleModeLinear);
        SDL_SetRenderTarget(renderer.get(), canvas.get());
        paintGround();
    }
    // A busy ground to blend onto.
    void paintGround() {
        // With blending off the ground replaces what was there. That lets a test call this again
        // to wipe an earlier copy completely, not just tint it.
        SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_NONE);
        for (int i = 0; i < 8; ++i) {
            SDL_SetRenderDrawColor(renderer.get(), static_cast<Uint8>(30 * i), 200, 90, 255);
            SDL_Rect band{i * kWidth / 8, 0, kWidth / 8, kHeight};
            SDL_RenderFillRect(renderer.get(), &band);
        }
    }
    // The stage's pixels as the screen shows them.
    std::vector<Uint32> pixels() {
        // The canvas is copied to the screen surface and read from there. The flushes make the
        // renderer carry out its queued commands before the target changes and before the read.
        SDL_RenderFlush(renderer.get());
        SDL_SetRenderTarget(renderer.get(), nullptr);
        SDL_RenderCopy(renderer.get(), canvas.get(), nullptr, nullptr);
        SDL_RenderFlush(renderer.get());
        std::vector<Uint32> out(static_cast<size_t>(kWidth) * kHeight);
        // Asking for ARGB8888 whatever the screen's own format gives both stage formats the same
        // layout in the returned buffer.
        SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(),
                             kWidth * 4);
        SDL_SetRenderTarget(renderer.get(), canvas.get());
        return out;
    }
    // Only the screen drawn by plain SDL_RenderCopy needs this, since SDL takes blend and tint
    // from the texture. StretchScratch::draw is given them as arguments instead.
    void setLook(SDL_BlendMode blend, SDL_Color tint) {
        SDL_SetTextureBlendMode(picture.get(), blend);
        SDL_SetTextureColorMod(picture.get(), tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(picture.get(), tint.a);
    }
    // Declaration order matters: members are destroyed in reverse, so the textures go before their
    // renderer, and the renderer before the surface it paints into.
    SurfacePtr surface;
    RendererPtr renderer;
    TexturePtr canvas, picture;
};

// One stretch to make both ways, with the alpha of the tint acting as the picture's opacity. The
// target may hang off the stage: {250, 150, 131, 97} reaches x 381 and y 247, so only its first 70
// by 50 pixels show on a 320 by 200 stage.
struct Case {
    std::string what;
    SDL_Rect src, dst;
    SDL_BlendMode blend;
    SDL_Color tint;
};

// clang-format off
const std::vector<Case> kCases = {
    {"shrunk",                {0, 0, 90, 70},  {20, 30, 61, 47},     SDL_BLENDMODE_BLEND, {255, 255, 255, 255}},
    {"grown",                 {0, 0, 90, 70},  {10, 5, 173, 131},    SDL_BLENDMODE_BLEND, {255, 255, 255, 255}},
    {"tinted, half clear",    {0, 0, 90, 70},  {40, 20, 121, 99},    SDL_BLENDMODE_BLEND, {255, 140, 60, 128}},
    {"part of it",            {12, 9, 50, 40}, {100, 60, 140, 77},   SDL_BLENDMODE_BLEND, {255, 255, 255, 255}},
    {"past the top left",     {0, 0, 90, 70},  {-30, -25, 150, 120}, SDL_BLENDMODE_BLEND, {255, 255, 255, 255}},
    {"past the bottom right", {0, 0, 90, 70},  {250, 150, 131, 97},  SDL_BLENDMODE_BLEND, {200, 255, 255, 255}},
    {"added",                 {0, 0, 90, 70},  {60, 40, 101, 83},    SDL_BLENDMODE_ADD,   {255, 255, 255, 200}},
    {"tinted, not blended",   {0, 0, 90, 70},  {60, 40, 101, 83},    SDL_BLENDMODE_NONE,  {90, 255, 170, 255}},
};
// clang-format on

class StretchedCopies : public ::testing::TestWithParam<Uint32> {};

// Each case gets two fresh screens, so nothing drawn for one case can hide a difference in the
// next.
TEST_P(StretchedCopies, GiveTheSamePixelsAsTheRenderersOwnStretch) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Keeps the table honest: a case that the scratch would not be asked to handle has no
        // place in this comparison.
        ASSERT_TRUE(StretchScratch::wanted(c.src, c.dst, c.blend, c.tint));
        Screen own(GetParam()), through(GetParam());
        own.setLook(c.blend, c.tint);
        SDL_RenderCopy(own.renderer.get(), own.picture.get(), &c.src, &c.dst);

        StretchScratch scratch(through.renderer.get());
        // A bigger copy first leaves its pixels in the scratch: none of them may show after.
        SDL_Rect big{0, 0, 300, 190};
        // Alpha 0 differs from full white, so this unblended copy still counts as tinted and takes
        // the scratch route. It also marks the canvas, which is why the ground is painted again
        // before the real copy.
        ASSERT_TRUE(scratch.draw(through.picture.get(), {0, 0, 90, 70}, big, SDL_BLENDMODE_NONE,
                                 {255, 255, 255, 0}));
        through.paintGround();
        ASSERT_TRUE(scratch.draw(through.picture.get(), c.src, c.dst, c.blend, c.tint));
        EXPECT_GT(scratch.bytes(), 0u);
        EXPECT_TRUE(own.pixels() == through.pixels());
    }
}

// The expected picture is assembled from two others: the unclipped SDL copy inside the clip and
// the bare ground outside it. Stretching just the visible part from a rounded source rectangle
// would shift the samples and fail here.
TEST_P(StretchedCopies, CutByAClipKeepTheSamplesOfTheWholeCopy) {
    Screen own(GetParam()), through(GetParam());
    SDL_Rect src{0, 0, 90, 70}, dst{30, 20, 157, 121};
    own.setLook(SDL_BLENDMODE_BLEND, {255, 255, 255, 255});
    SDL_RenderCopy(own.renderer.get(), own.picture.get(), &src, &dst);
    std::vector<Uint32> whole = own.pixels();
    Screen ground(GetParam());
    std::vector<Uint32> bare = ground.pixels();

    // Lies wholly inside the target, which spans x 30 to 186 and y 20 to 140, so all four sides of
    // the copy are really cut. It is set after the constructor has painted the ground, which
    // therefore stays complete outside it.
    SDL_Rect clip{71, 43, 64, 52};
    SDL_RenderSetClipRect(through.renderer.get(), &clip);
    StretchScratch scratch(through.renderer.get());
    ASSERT_TRUE(
        scratch.draw(through.picture.get(), src, dst, SDL_BLENDMODE_BLEND, {255, 255, 255, 255}));
    // The clip is the caller's again afterwards.
    SDL_Rect after{};
    SDL_RenderGetClipRect(through.renderer.get(), &after);
    EXPECT_TRUE(SDL_RectEquals(&after, &clip));
    std::vector<Uint32> cut = through.pixels();
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            SDL_Point p{x, y};
            size_t i = static_cast<size_t>(y) * kWidth + x;
            Uint32 want = SDL_PointInRect(&p, &clip) ? whole[i] : bare[i];
            if (cut[i] != want) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

// A false result means nothing was drawn and the caller must make the copy itself. The byte count
// of 0 shows the refusal comes before any scratch memory is taken.
TEST_P(StretchedCopies, LeaveNearestSampledPicturesToTheRenderer) {
    // SDL samples a nearest copy its own way on the way to blending it: not what a scratch gives.
    Screen screen(GetParam());
    SDL_SetTextureScaleMode(screen.picture.get(), SDL_ScaleModeNearest);
    StretchScratch scratch(screen.renderer.get());
    EXPECT_FALSE(scratch.draw(screen.picture.get(), {0, 0, 90, 70}, {10, 10, 120, 93},
                              SDL_BLENDMODE_BLEND, {255, 255, 255, 255}));
    EXPECT_EQ(scratch.bytes(), 0u);
}

// Runs each parameterized test on a stage with alpha and on one without. The last argument turns
// the format into a readable test name, which googletest requires to be made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(StageFormats, StretchedCopies,
                         ::testing::Values(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888),
                         [](const auto& p) {
                             return std::string(p.param == SDL_PIXELFORMAT_ARGB8888 ? "Argb"
                                                                                    : "Rgb");
                         });

// The choice depends on sizes, blend and tint but not on the stage format, so it needs neither a
// renderer nor the format parameter.
TEST(StretchedCopies, OnlyResizedCopiesThatBlendOrTintGoThroughTheScratch) {
    struct Row {
        SDL_Rect src, dst;
        SDL_BlendMode blend;
        SDL_Color tint;
        bool wanted;
    };
    // Pairs of rows sit on either side of a boundary. Width 90 to 90 is no stretch, but 90 to 91
    // is. An unblended shrink in full white is left alone, while alpha 254 is already a tint. A
    // target of zero width is turned down even though it blends.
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

namespace {

// Stretched whole by SDL, and by LinearStretch in bands of a few rows and two runs of columns:
// the same pixels, to the bit.
TEST(LinearStretches, MatchSdlsOwnSmoothedStretchWholeOrInBands) {
    struct Size {
        int sw, sh, dw, dh;
    };
    // Covers growing, shrinking, one side left unchanged, the smallest source that fits accepts, a
    // one-pixel result and one size far larger than the rest, where accumulated rounding in the
    // sample positions has more room to show.
    const Size sizes[] = {{90, 70, 173, 131}, {90, 70, 61, 47},       {90, 70, 90, 141},
                          {90, 70, 91, 70},   {2, 2, 31, 17},         {3, 250, 17, 9},
                          {255, 3, 1, 1},     {1094, 922, 1170, 985}, {640, 16, 333, 37}};
    // A precondition for the rest: the bit-for-bit comparison is pointless if the class itself
    // reports that it does not match the renderer, so the test stops here in that case.
    ASSERT_TRUE(LinearStretch::matchesRenderer());
    for (const Size& z : sizes) {
        SCOPED_TRACE(std::to_string(z.sw) + "x" + std::to_string(z.sh) + " to " +
                     std::to_string(z.dw) + "x" + std::to_string(z.dh));
        ASSERT_TRUE(LinearStretch::fits(z.sw, z.sh, z.dw, z.dh));
        SurfacePtr from(
            SDL_CreateRGBSurfaceWithFormat(0, z.sw, z.sh, 32, SDL_PIXELFORMAT_ARGB8888));
        SurfacePtr sdl(SDL_CreateRGBSurfaceWithFormat(0, z.dw, z.dh, 32, SDL_PIXELFORMAT_ARGB8888));
        Uint32 seed = 12345;
        for (int y = 0; y < z.sh; ++y)
            for (int x = 0; x < z.sw; ++x) {
                // A fixed seed and wrapping unsigned arithmetic give the same noise on each run,
                // so a failure can be repeated. The shift folds high bits into the low ones, which
                // vary poorly in this kind of generator.
                seed = seed * 1103515245u + 12345u;
                static_cast<Uint32*>(from->pixels)[y * (from->pitch / 4) + x] = seed ^ (seed >> 13);
            }
        ASSERT_EQ(SDL_SoftStretchLinear(from.get(), nullptr, sdl.get(), nullptr), 0);

        LinearStretch stretch(z.sw, z.sh, z.dw, z.dh);
        // The filler makes a pixel that no call wrote stand out as a differing row.
        std::vector<Uint32> ours(static_cast<size_t>(z.dw) * z.dh, 0xdeadbeef);
        // Cuts the columns into two runs that meet without overlap: width 173 gives 0 to 56 and 57
        // to 172. For width 1 the split is 0, so the first call gets an empty run, which rows must
        // accept.
        int split = z.dw / 3;
        // Seven rows at a time, with the last band shortened by the min: a height of 131 ends with
        // rows 126 to 130. Each band must depend only on its own row numbers, not on a band done
        // before it.
        for (int y0 = 0; y0 < z.dh; y0 += 7) {
            int y1 = std::min(y0 + 7, z.dh);
            // Rows and columns are counted in the whole result, but the output pointer is the
            // first pixel of this run. The second call therefore adds split to it, and both pass
            // the full row length in bytes.
            stretch.rows(static_cast<const Uint32*>(from->pixels), from->pitch, 0, split, y0, y1,
                         ours.data() + static_cast<size_t>(y0) * z.dw, z.dw * 4);
            stretch.rows(static_cast<const Uint32*>(from->pixels), from->pitch, split, z.dw, y0, y1,
                         ours.data() + static_cast<size_t>(y0) * z.dw + split, z.dw * 4);
        }
        int wrong = 0;
        // Compared row by row because SDL's surface may pad its rows while our buffer has none.
        // The count is of differing rows, not pixels.
        for (int y = 0; y < z.dh; ++y)
            wrong += std::memcmp(static_cast<const Uint8*>(sdl->pixels) + y * sdl->pitch,
                                 ours.data() + static_cast<size_t>(y) * z.dw,
                                 static_cast<size_t>(z.dw) * 4) != 0;
        EXPECT_EQ(wrong, 0) << "rows differ";
    }
}

// Smoothing reads a neighbour in both directions, so a source one pixel wide or high is refused,
// while 2 by 2 is enough. Empty and oversized targets are refused too.
TEST(LinearStretches, RefusePicturesSdlWouldReadPast) {
    EXPECT_FALSE(LinearStretch::fits(1, 40, 80, 80));
    EXPECT_FALSE(LinearStretch::fits(40, 1, 80, 80));
    EXPECT_FALSE(LinearStretch::fits(40, 40, 0, 80));
    EXPECT_FALSE(LinearStretch::fits(40, 40, 70000, 80));
    EXPECT_TRUE(LinearStretch::fits(2, 2, 1, 1));
}

// Two promises matter to callers: run returns only after each band has been done exactly once, and
// two bands never share a lane at the same time, so per-lane buffers need no lock.
TEST(BandWorkersTest, EveryBandOnceAndNoLaneTwiceAtOnce) {
    // With 0 helpers the work must still get done. Band counts of 1 and 2 leave some of the 3
    // helpers without work, and 64 makes lanes take several bands each.
    for (int helpers : {0, 1, 3}) {
        BandWorkers workers(helpers);
        for (int bands : {1, 2, 5, 64}) {
            SCOPED_TRACE(std::to_string(helpers) + " helpers, " + std::to_string(bands) + " bands");
            std::vector<std::atomic<int>> done(static_cast<size_t>(bands));
            std::vector<std::atomic<int>> inLane(static_cast<size_t>(workers.lanes()));
            std::atomic<int> clashes{0}, badLanes{0};
            // Repeated on the same workers to show that a finished run leaves them ready for
            // another. Only done is reset, as inLane returns to 0 by itself when each band leaves.
            for (int round = 0; round < 3; ++round) {
                for (auto& d : done) d = 0;
                workers.run(bands, [&](int band, int lane) {
                    // Checked before the lane is used as an index, since a bad one would write
                    // outside inLane.
                    if (lane < 0 || lane >= workers.lanes()) {
                        ++badLanes;
                        return;
                    }
                    // The increment returns the earlier value, so anything but 0 means another
                    // band is still inside this lane. The matching decrement comes last, keeping
                    // the lane marked for the whole band.
                    if (inLane[static_cast<size_t>(lane)]++ != 0) ++clashes;
                    ++done[static_cast<size_t>(band)];
                    --inLane[static_cast<size_t>(lane)];
                });
                for (int b = 0; b < bands; ++b) EXPECT_EQ(done[static_cast<size_t>(b)], 1) << b;
            }
            EXPECT_EQ(clashes, 0);
            EXPECT_EQ(badLanes, 0);
        }
    }
}

#if defined(__linux__)
// A game pinned to a few cores (taskset, a container) counts those, not all the machine has: the
// picture threads and the band helpers are sized from it.
TEST(BandWorkersTest, CountTheCoresTheGameMayUse) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
    // Finds the lowest core already allowed. Core 0 may be outside the current set, and asking for
    // only that one could then fail.
    int first = 0;
    while (!CPU_ISSET(first, &before)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    // An EXPECT rather than an ASSERT, so a wrong count still reaches the line that restores the
    // cores; otherwise later tests in the process would run pinned. The second count also shows
    // that the answer is not remembered from the first call.
    EXPECT_EQ(BandWorkers::usableCores(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof(before), &before), 0);
    EXPECT_EQ(BandWorkers::usableCores(), CPU_COUNT(&before));
}
#endif

// A screen the renderer paints straight into, as the software window's: big copies onto it are
// made in bands.
struct Direct {
    static constexpr int kW = 640, kH = 420;
    // Unlike Screen there is no canvas texture: the render target stays the surface itself. The
    // picture is made twice from the same pixels, as a static and as a streaming texture, so a
    // test can choose which kind StretchScratch has to read.
    explicit Direct(Uint32 format) {
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format));
        renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        SurfacePtr art(SDL_CreateRGBSurfaceWithFormat(0, 301, 257, 32, SDL_PIXELFORMAT_ARGB8888));
        for (int y = 0; y < art->h; ++y)
            for (int x = 0; x < art->w; ++x) {
                Uint32 a = (x * 255 / (art->w - 1)) ^ (y % 11 == 0 ? 0xff : 0);
                if ((x / 13 + y / 13) % 5 == 0) a = 0;
                Uint32 r = (x * 37 + y * 11) & 0xff, g = (x * 5 + y * 53) & 0xff,
                       b = (x * y) & 0xff;
                static_cast<Uint32*>(art->pixels)[y * (art->pitch / 4) + x] =
                    (a << 24) | (r << 16) | (g << 8) | b;
            }
        picture.reset(SDL_CreateTextureFromSurface(renderer.get(), art.get()));
        SDL_SetTextureScaleMode(picture.get(), SDL_ScaleModeLinear);
        // The same picture as the game's pictures are on this renderer: pixels read in place.
        streaming.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, art->w, art->h));
        SDL_UpdateTexture(streaming.get(), nullptr, art->pixels, art->pitch);
        SDL_SetTextureScaleMode(streaming.get(), SDL_ScaleModeLinear);
    }
    // Asked of the renderer, not yet drawn: a banded copy must go over it all the same.
    void queueGround() {
        SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_NONE);
        for (int i = 0; i < 8; ++i) {
            SDL_SetRenderDrawColor(renderer.get(), static_cast<Uint8>(30 * i), 200, 90, 255);
            SDL_Rect band{i * kW / 8, 0, kW / 8, kH};
            SDL_RenderFillRect(renderer.get(), &band);
        }
    }
    // Reads the surface's memory directly, after a flush so that queued drawing has landed.
    // Nothing is converted, so buffers can only be compared between screens of the same format.
    std::vector<Uint32> pixels() {
        SDL_RenderFlush(renderer.get());
        std::vector<Uint32> out(static_cast<size_t>(kW) * kH);
        for (int y = 0; y < kH; ++y)
            std::memcpy(out.data() + static_cast<size_t>(y) * kW,
                        static_cast<const Uint8*>(surface->pixels) + y * surface->pitch,
                        static_cast<size_t>(kW) * 4);
        return out;
    }
    SurfacePtr surface;
    RendererPtr renderer;
    TexturePtr picture, streaming;
};

class BandedCopies : public ::testing::TestWithParam<Uint32> {};

// Each case runs with both kinds of texture, and twice on one scratch, so that a first copy and a
// repeated one must both equal SDL's.
TEST_P(BandedCopies, GiveTheSamePixelsAsTheRenderersOwnStretch) {
    struct Banded {
        std::string what;
        SDL_Rect src, dst, clip;  // an empty clip: none
        SDL_BlendMode blend;
        SDL_Color tint;
    };
    const SDL_Rect none{0, 0, 0, 0}, all{0, 0, 301, 257};
    // clang-format off
    const Banded cases[] = {
        {"grown",                                 all,                {20, 30, 455, 371},   none,               SDL_BLENDMODE_BLEND, {255, 255, 255, 255}},
        {"shrunk",                                all,                {100, 50, 290, 247},  none,               SDL_BLENDMODE_BLEND, {255, 255, 255, 255}},
        {"tinted, half clear",                    all,                {5, 9, 400, 300},     none,               SDL_BLENDMODE_BLEND, {255, 140, 60, 128}},
        {"part of it",                            {31, 17, 200, 150}, {60, 40, 433, 301},   none,               SDL_BLENDMODE_BLEND, {255, 255, 255, 255}},
        {"past every edge",                       all,                {-90, -70, 820, 560}, none,               SDL_BLENDMODE_BLEND, {255, 255, 255, 255}},
        {"cut by a clip",                         all,                {20, 10, 500, 400},   {71, 43, 397, 301}, SDL_BLENDMODE_BLEND, {200, 255, 255, 255}},
        {"a low strip, fewer bands than threads", {0, 100, 301, 20},  {10, 300, 600, 40},   none,               SDL_BLENDMODE_BLEND, {255, 255, 255, 255}},
        {"added",                                 all,                {60, 40, 377, 299},   none,               SDL_BLENDMODE_ADD,   {255, 255, 255, 200}},
        {"tinted, not blended",                   all,                {60, 40, 377, 299},   none,               SDL_BLENDMODE_NONE,  {90, 255, 170, 255}},
    };
    // clang-format on
    for (bool inPlace : {false, true})
        for (const Banded& c : cases) {
            SCOPED_TRACE(c.what + (inPlace ? ", read in place" : ", read back"));
            // Cut by a clip, a stretched copy keeps the samples it has whole: the renderer's own
            // copy made whole, then cut.
            Direct own(GetParam()), ground(GetParam()), through(GetParam());
            SDL_Texture* picture = inPlace ? through.streaming.get() : through.picture.get();
            ground.queueGround();
            std::vector<Uint32> bare = ground.pixels();
            // Called after the plain copy has been made. Without a clip that copy is the answer;
            // with one, pixels outside are replaced by the bare ground.
            auto expected = [&] {
                std::vector<Uint32> want = own.pixels();
                if (SDL_RectEmpty(&c.clip)) return want;
                for (int y = 0; y < Direct::kH; ++y)
                    for (int x = 0; x < Direct::kW; ++x) {
                        SDL_Point p{x, y};
                        size_t i = static_cast<size_t>(y) * Direct::kW + x;
                        if (!SDL_PointInRect(&p, &c.clip)) want[i] = bare[i];
                    }
                return want;
            };
            SDL_SetTextureBlendMode(own.picture.get(), c.blend);
            SDL_SetTextureColorMod(own.picture.get(), c.tint.r, c.tint.g, c.tint.b);
            SDL_SetTextureAlphaMod(own.picture.get(), c.tint.a);
            // Also handed the surface behind the renderer, which the scratch in StretchedCopies is
            // not.
            StretchScratch scratch(through.renderer.get(), through.surface.get());
            // The second time from the pixels kept, over what the first left.
            for (long times = 1; times <= 2; ++times) {
                own.queueGround();
                // The clip is lifted so the ground covers the full screen again, then set just for
                // the copy. The ground is still queued when draw is called, so a copy written to
                // the surface too early would be painted over.
                SDL_RenderSetClipRect(through.renderer.get(), nullptr);
                through.queueGround();
                if (!SDL_RectEmpty(&c.clip)) SDL_RenderSetClipRect(through.renderer.get(), &c.clip);
                SDL_RenderCopy(own.renderer.get(), own.picture.get(), &c.src, &c.dst);
                ASSERT_TRUE(scratch.draw(picture, c.src, c.dst, c.blend, c.tint, /*lasting=*/true));
                // Equal pixels alone would not show which route was taken. The count rising by one
                // each time proves that neither copy fell back to the unbanded way.
                EXPECT_EQ(scratch.bandedCopies(), times);
                // Read in place, none of its pixels are kept besides.
                EXPECT_EQ(scratch.keptPictureBytes() == 0, inPlace);
                EXPECT_TRUE(expected() == through.pixels());
            }
        }
}

// The first four draws succeed yet must leave the banded count at 0, each for a different reason.
// The fifth repeats the first with only the lasting flag changed, which shows that the flag
// decides.
TEST_P(BandedCopies, OnlyForBigCopiesOfLastingPicturesOntoTheScreen) {
    Direct screen(GetParam());
    SDL_Rect all{0, 0, 301, 257}, big{10, 10, 400, 300};
    SDL_Color white{255, 255, 255, 255};
    StretchScratch scratch(screen.renderer.get(), screen.surface.get());
    // A line of text may be remade at the same address: its pixels are never kept.
    ASSERT_TRUE(scratch.draw(screen.picture.get(), all, big, SDL_BLENDMODE_BLEND, white, false));
    // Small: the scratch costs less than waking the helpers.
    ASSERT_TRUE(scratch.draw(screen.picture.get(), all, {10, 10, 150, 100}, SDL_BLENDMODE_BLEND,
                             white, true));
    // Mostly off the screen: what shows is small.
    ASSERT_TRUE(scratch.draw(screen.picture.get(), all, {-380, -280, 400, 300}, SDL_BLENDMODE_BLEND,
                             white, true));
    // Into a texture: not the screen's pixels.
    TexturePtr layer(SDL_CreateTexture(screen.renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET, Direct::kW, Direct::kH));
    SDL_SetRenderTarget(screen.renderer.get(), layer.get());
    ASSERT_TRUE(scratch.draw(screen.picture.get(), all, big, SDL_BLENDMODE_BLEND, white, true));
    SDL_SetRenderTarget(screen.renderer.get(), nullptr);
    EXPECT_EQ(scratch.bandedCopies(), 0);

    ASSERT_TRUE(scratch.draw(screen.picture.get(), all, big, SDL_BLENDMODE_BLEND, white, true));
    EXPECT_EQ(scratch.bandedCopies(), 1);
    // The kept picture alone takes 301 * 257 * 4 = 309428 bytes. The check is a lower bound
    // because the scratch may hold other buffers as well.
    EXPECT_GE(scratch.bytes(), 301u * 257u * 4u);
    // A scene that ends takes the kept pixels with it; so does a while without such copies.
    scratch.release();
    EXPECT_EQ(scratch.bytes(), 0u);
    ASSERT_TRUE(scratch.draw(screen.picture.get(), all, big, SDL_BLENDMODE_BLEND, white, true));
    EXPECT_GT(scratch.bytes(), 0u);
    // Makes kIdleFrames + 2 calls with no draw between them, enough to pass the idle limit without
    // depending on the exact frame at which the memory is dropped.
    for (int i = 0; i <= StretchScratch::kIdleFrames + 1; ++i) scratch.nextFrame();
    EXPECT_EQ(scratch.bytes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(StageFormats, BandedCopies,
                         ::testing::Values(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888),
                         [](const auto& p) {
                             return std::string(p.param == SDL_PIXELFORMAT_ARGB8888 ? "Argb"
                                                                                    : "Rgb");
                         });

}  // namespace
