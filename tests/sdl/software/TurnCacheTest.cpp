#include <gtest/gtest.h>

#include <vector>

#include "frontends/sdl/software/TurnCache.h"

using namespace cake;

namespace {

struct Turning {
    SurfacePtr screen{SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, SDL_PIXELFORMAT_ARGB8888)};
    RendererPtr renderer{screen ? SDL_CreateSoftwareRenderer(screen.get()) : nullptr};
    TexturePtr spark;
    Turning() {
        if (!renderer) return;
        spark.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_TARGET, 96, 96));
        SDL_SetRenderTarget(renderer.get(), spark.get());
        SDL_SetRenderDrawColor(renderer.get(), 255, 200, 0, 255);
        SDL_RenderClear(renderer.get());
        SDL_SetRenderTarget(renderer.get(), nullptr);
    }
    // One spark `size` pixels across, turned `angle` degrees, from a copy.
    bool lay(TurnCache& turns, float size, float angle) {
        SDL_Rect src{0, 0, 96, 96};
        return turns.draw(spark.get(), src, size, size, angle, {160, 120}, {0, 0}, false, false,
                          {255, 255, 255, 255}, SDL_BLENDMODE_BLEND);
    }
};

}  // namespace

// Sparks that grow as they spin make a new copy at nearly every size: the copies kept stay
// within their bound however many are met, and those not laid down for a while go.
TEST(TurnCache, CopiesStayBoundedAndThoseLeftUnusedGo) {
    Turning t;
    ASSERT_TRUE(t.renderer && t.spark);
    TurnCache turns(t.renderer.get());
    size_t most = 0;
    for (int f = 0; f < 400; ++f) {
        ASSERT_TRUE(t.lay(turns, 20.0f + static_cast<float>(f % 76), 7.0f * static_cast<float>(f)));
        most = std::max(most, turns.bytes());
        turns.nextFrame();
    }
    EXPECT_GT(most, TurnCache::kMostBytes / 2);
    EXPECT_LE(most, TurnCache::kMostBytes);

    // One spark turning in place keeps its copy as long as it is drawn.
    for (std::uint64_t f = 0; f < TurnCache::kIdleFrames * 2; ++f) {
        ASSERT_TRUE(t.lay(turns, 50, 30));
        turns.nextFrame();
    }
    size_t one = turns.bytes();
    EXPECT_GT(one, 0u);
    EXPECT_LT(one, 96u * 96u * 4u);
    for (std::uint64_t f = 0; f < TurnCache::kIdleFrames * 2; ++f) turns.nextFrame();
    EXPECT_EQ(turns.bytes(), 0u);
}

// A copy laid down in bands leaves out only its transparent corners: on a busy background, at
// angles all round, off-centre pivots, flips, a faded tint and small and tall pictures, every
// pixel is the one the whole copy gives.
TEST(TurnCache, CopiesLaidInBandsGiveTheWholeCopysPixels) {
    struct Case {
        float w, h, angle;
        SDL_FPoint offset;
        bool flipX;
        Uint8 alpha;
    };
    const Case cases[] = {
        {200, 120, 7, {0, 0}, false, 255},        {200, 120, 45, {0, 0}, false, 255},
        {200, 120, 133.3f, {30, -12}, true, 255}, {120, 200, 271, {0, 0}, false, 128},
        {97, 97, 359.9f, {-20, 40}, false, 255},  {60, 230, 18, {0, 0}, true, 200},
        {230, 40, 62, {0, 0}, false, 255},        {150, 150, 90, {0, 0}, false, 255},
    };
    auto paint = [](bool inBands, const Case& c) {
        SurfacePtr screen(
            SDL_CreateRGBSurfaceWithFormat(0, 400, 400, 32, SDL_PIXELFORMAT_ARGB8888));
        RendererPtr renderer(SDL_CreateSoftwareRenderer(screen.get()));
        // A picture with soft edges and a hole, so that smoothing and transparency both show.
        SurfacePtr art(SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888));
        auto* px = static_cast<Uint32*>(art->pixels);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                Uint32 a = (x > 20 && x < 30 && y > 10 && y < 20) ? 0 : 255 - (x + y) % 7 * 30;
                px[y * 64 + x] = a << 24 | static_cast<Uint32>(x * 4) << 16 |
                                 static_cast<Uint32>(y * 5) << 8 | 0x40;
            }
        TexturePtr picture(SDL_CreateTextureFromSurface(renderer.get(), art.get()));
        SDL_SetTextureScaleMode(picture.get(), SDL_ScaleModeLinear);
        for (int y = 0; y < 400; y += 20)
            for (int x = 0; x < 400; x += 20) {
                SDL_SetRenderDrawColor(renderer.get(), static_cast<Uint8>(x / 2),
                                       static_cast<Uint8>(y / 2), (x + y) % 40 ? 200 : 30, 255);
                SDL_Rect cell{x, y, 20, 20};
                SDL_RenderFillRect(renderer.get(), &cell);
            }
        TurnCache turns(renderer.get(), inBands);
        EXPECT_TRUE(turns.draw(picture.get(), {0, 0, 64, 48}, c.w, c.h, c.angle, {200, 200},
                               c.offset, c.flipX, false, {255, 230, 210, c.alpha},
                               SDL_BLENDMODE_BLEND));
        SDL_RenderPresent(renderer.get());
        const auto* p = static_cast<const Uint8*>(screen->pixels);
        return std::vector<Uint8>(p, p + screen->pitch * screen->h);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.angle);
        std::vector<Uint8> whole = paint(false, c);
        EXPECT_TRUE(paint(true, c) == whole);
    }
}
