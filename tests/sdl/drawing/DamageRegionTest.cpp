/*
 * Feeds a table of damaged rectangles to a DamageRegion and checks the rectangles it hands back
 * for repainting. Each case resets the region to the same area, adds its damage and asks for the
 * result under a limit on their number. The checks then test rules rather than exact rectangles,
 * so another way of joining damage passes as long as the rules hold.
 */
#include <gtest/gtest.h>

#include "frontends/sdl/drawing/DamageRegion.h"

using namespace cake;

namespace {

// Right and bottom edges are exclusive, and touching edges count as inside: {5, 5, 5, 5} fits in
// {0, 0, 10, 10}, since 5 + 5 <= 10.
bool inside(const SDL_Rect& outer, const SDL_Rect& r) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w &&
           r.y + r.h <= outer.y + outer.h;
}

struct Case {
    const char* what;
    std::vector<SDL_Rect> damaged;
    // Each of these is repainted in full by one rectangle or not touched at all.
    std::vector<SDL_Rect> whole;
    bool all;  // expected: the whole area as one rectangle
    // The most rectangles that may come back.
    size_t most = 64;
    // Each of these may be touched by one rectangle at most, which need not hold all of it.
    std::vector<SDL_Rect> joined = {};
};

}  // namespace

TEST(DamageRegion, HandsOutFewDisjointRectanglesThatHoldEveryDamagedPixel) {
    // The area does not start at zero: it ends at x = 1010 and y = 620. Damage of {990, 600, 100,
    // 100} is thus cut to 20 by 20 pixels.
    const SDL_Rect area{10, 20, 1000, 600};
    const Case cases[] = {
        {"nothing", {}, {}, false},
        {"one spark", {{500, 300, 6, 6}}, {}, false},
        {"two far apart", {{20, 30, 40, 40}, {900, 500, 50, 50}}, {}, false},
        {"an L of tiles", {{100, 100, 200, 40}, {100, 100, 40, 200}}, {}, false},
        {"a stretched picture over two",
         {{20, 30, 40, 40}, {300, 30, 40, 40}},
         {{50, 40, 280, 20}},
         false},
        {"a stretched picture beside", {{20, 30, 40, 40}}, {{500, 300, 100, 100}}, false},
        {"reaching past the area", {{-50, -50, 100, 100}, {990, 600, 100, 100}}, {}, false},
        {"most of it", {{10, 20, 900, 500}}, {}, true},
        {"sparks everywhere, few passes",
         {{30, 30, 5, 5},
          {400, 40, 5, 5},
          {800, 50, 5, 5},
          {60, 500, 5, 5},
          {500, 550, 5, 5},
          {900, 580, 5, 5},
          {450, 300, 5, 5}},
         {{395, 35, 20, 20}},
         false,
         3},
        {"two sparks over one bitten cake",
         {{100, 100, 20, 20}, {300, 200, 20, 20}, {800, 500, 20, 20}},
         {},
         false,
         64,
         {{90, 90, 300, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DamageRegion d;
        d.reset(area);
        for (const SDL_Rect& r : c.damaged) d.add(r);
        std::vector<SDL_Rect> out = d.rects(c.whole, c.joined, c.most);
        EXPECT_LE(out.size(), c.most);
        // Asked after rects(), so handing out the rectangles must not clear the damage.
        EXPECT_EQ(d.empty(), c.damaged.empty());
        if (c.all) {
            ASSERT_EQ(out.size(), 1u);
            EXPECT_TRUE(out[0].x == area.x && out[0].y == area.y && out[0].w == area.w &&
                        out[0].h == area.h);
            // The whole area would break the limit of half the pixels below, so these cases end
            // here.
            continue;
        }
        long pixels = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_TRUE(inside(area, out[i]));
            // The rectangles may not overlap, so the plain sum of their sizes is the number of
            // pixels repainted.
            pixels += static_cast<long>(out[i].w) * out[i].h;
            for (size_t j = i + 1; j < out.size(); ++j)
                EXPECT_FALSE(SDL_HasIntersection(&out[i], &out[j])) << i << " and " << j;
        }
        EXPECT_LT(pixels, static_cast<long>(area.w) * area.h / 2);
        for (const SDL_Rect& r : c.damaged) {
            SDL_Rect in{};
            if (!SDL_IntersectRect(&r, &area, &in)) continue;
            // Looks at each seventh pixel both ways, starting at the top left corner: a side of 40
            // is tested at 0, 7, 14, 21, 28 and 35.
            for (int y = in.y; y < in.y + in.h; y += 7)
                for (int x = in.x; x < in.x + in.w; x += 7) {
                    SDL_Point p{x, y};
                    bool held = false;
                    for (const SDL_Rect& o : out) held = held || SDL_PointInRect(&p, &o);
                    EXPECT_TRUE(held) << x << "," << y;
                }
        }
        for (const SDL_Rect& w : c.whole) {
            int holding = 0, touching = 0;
            for (const SDL_Rect& o : out) {
                touching += SDL_HasIntersection(&o, &w);
                holding += inside(o, w);
            }
            // The stretched picture from x = 50 to 330 meets damage at both ends. Two rectangles
            // that each took one end would give touching = 2 and fail.
            EXPECT_TRUE(touching == 0 || (touching == 1 && holding == 1));
        }
        for (const SDL_Rect& j : c.joined) {
            int touching = 0;
            for (const SDL_Rect& o : out) touching += SDL_HasIntersection(&o, &j);
            EXPECT_LE(touching, 1);
        }
    }
}
