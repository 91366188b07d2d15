#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/kitchen/Drag.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// A quick finger lands on a prop and is already on its way before the frame it landed in is over:
// the press and the first stretch of the move come in the same frame. The prop must keep the grip
// it was taken with, under the finger, from that frame on.
struct FastGrab {
    const char* scene;
    std::function<void(TestGame&)> ready;  // until the prop can be picked up
    const char* prop;
    Vec2 move;  // how far the finger goes within the press frame (world units)
};

void expectNear(Vec3 got, Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 2e-3) << what;
    EXPECT_NEAR(got.y, want.y, 2e-3) << what;
}

}  // namespace

TEST(FastGrab, APropTakenOnTheMoveStaysUnderTheFingerFromThePressFrameOn) {
    const std::vector<FastGrab> cases = {
        {"Scene1", [](TestGame& g) { g.until(4.0); }, "CornFlour", {-0.7f, -0.8f}},
        {"Scene2",
         [](TestGame& g) {
             g.until(1.3);
             g.tapObject("ONBtn");
             g.frames(2);
         },
         "Bowl",
         {0.2f, 0.9f}},
        {"Scene3", [](TestGame& g) { g.until(1.7); }, "CreamBag", {0.9f, -0.4f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prop);
        TestGame game;
        ASSERT_TRUE(game.begin(c.scene));
        c.ready(game);
        SceneObject& prop = *game.scene().find(c.prop);
        ASSERT_NE(prop.get<Drag>(), nullptr);
        Vec3 from = prop.position();
        game.down(from.x, from.y);
        game.move(from.x + c.move.x, from.y + c.move.y);
        game.frames(1);
        Vec3 want{from.x + c.move.x, from.y + c.move.y, 0};
        expectNear(prop.position(), want, "moved with the finger in the press frame");
        // And on, the same grip: a second stretch of the same length.
        game.move(from.x + 2 * c.move.x, from.y + 2 * c.move.y);
        game.frames(1);
        if (prop.get<Drag>())
            expectNear(prop.position(), {from.x + 2 * c.move.x, from.y + 2 * c.move.y, 0},
                       "still under the finger");
        game.up(from.x + 2 * c.move.x, from.y + 2 * c.move.y);
        game.frames(1);
    }
}

// The same for the decorating strips: a swipe towards the cake done within the frame the finger
// landed in pulls a doll out, though the finger then turns up the strip; the doll is under it.
TEST(FastGrab, ASwipeDoneInThePressFrameStillPullsTheDollOut) {
    TestGame game;
    ASSERT_TRUE(game.begin("Scene4"));
    game.frames(2);
    Vec3 from = game.scene().find("Doll1")->position();
    game.down(from.x, from.y);
    game.move(from.x - 1.0f, from.y);
    game.frames(1);
    game.move(from.x - 1.0f, from.y + 0.4f);
    game.frames(2);
    std::vector<SceneObject*> copies;
    game.scene().forEachObject([&](SceneObject& o) {
        if (!o.destroyed() && o.name().ends_with("(Clone)")) copies.push_back(&o);
    });
    ASSERT_EQ(copies.size(), 1u);
    expectNear(copies[0]->position(), {from.x - 1.0f, from.y + 0.4f, 0}, "under the finger");
    game.up(from.x - 1.0f, from.y + 0.4f);
    game.frames(1);
}
