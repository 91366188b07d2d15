#include <gtest/gtest.h>

#include "platform/sdl/TurnCache.h"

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
