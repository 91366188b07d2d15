/*
 * Checks the decorating guide by feeding its suggestions back into the scene as finger input. One
 * test loops: ask for the next touch, note its label, play it, let the scene settle, ask again,
 * until a second scene loads. The other looks at a single suggestion without playing it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/decorating/DecoratingGuide.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// Plays one gesture as a finger would: down, a slide over its move time, a rest, up.
void play(TestGame& game, const Gesture& g) {
    game.down(g.from.x, g.from.y);
    game.frames(1);
    // A move time of 0.5 s gives 30 one-frame steps; the minimum of one makes even an instant drag
    // reach its end point before the lift.
    int steps = std::max(1, static_cast<int>(g.moveSeconds * 60));
    // A gesture that is not a drag skips the slide.
    for (int i = 1; i <= steps && g.kind == Gesture::Kind::Drag; ++i) {
        float k = float(i) / float(steps);
        game.move(g.from.x + (g.to.x - g.from.x) * k, g.from.y + (g.to.y - g.from.y) * k);
        game.frames(1);
    }
    game.seconds(g.holdSeconds);
    game.up(g.to.x, g.to.y);
    game.frames(1);
}

}  // namespace

TEST(DecoratingGuide, LeadsFromTheBareCakeToTheEatingSceneThroughTheFingerAlone) {
    TestGame game;
    ASSERT_TRUE(game.begin("Scene4"));
    game.frames(1);
    std::vector<std::string> steps;
    while (game.clock().time < 30 && game.scenesLoaded().size() < 2) {
        auto g = decoratingNextTouch(game.scene());
        if (g) {
            steps.push_back(g->what);
            play(game, *g);
        }
        // Runs even when the guide suggests nothing, so the clock still advances and the 30 s
        // limit can end the loop.
        game.seconds(0.3);
    }
    ASSERT_EQ(game.scenesLoaded(), (std::vector<std::string>{"Scene4", "Scene5"}));
    EXPECT_EQ(steps, (std::vector<std::string>{"put a doll on the cake", "show the cake designs",
                                               "dress the cake", "on to eating the cake"}));
    EXPECT_TRUE(game.errorLines().empty());
    // Nothing more to do once the cake is on its way, nor in a scene without it.
    EXPECT_FALSE(decoratingNextTouch(game.scene()).has_value());
}

TEST(DecoratingGuide, ShowsTheDollsFirstWhenTheDesignsAreOnTop) {
    TestGame game;
    ASSERT_TRUE(game.begin("Scene4"));
    game.frames(1);
    game.tapObject("CakeTab");
    auto g = decoratingNextTouch(game.scene());
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->what, "show the dolls");
    EXPECT_EQ(g->kind, Gesture::Kind::Tap);
}
