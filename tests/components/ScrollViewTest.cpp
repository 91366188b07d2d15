/*
 * Drives a horizontal strip with a simulated finger and checks how far its content moves. Fixture
 * starts the scene and finds the strip and its content; drag() puts the finger down and moves it a
 * step per frame. The finger stays down afterwards, so a test can go on dragging or call up() to
 * let go. Touches that reach the items show up in the game's info lines.
 */
#include <gtest/gtest.h>

#include "engine/ui/ScrollView.h"
#include "input/TouchLog.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// A strip 4 wide showing a content 10 wide: it scrolls 6 to the left at most. Its items sit in
// the content; "Far" starts outside the view.
std::string stripScene(bool enabled) {
    return std::string(R"({"objects": [{"name": "Strip", "components": [
        {"type": "BoxCollider2D", "size": [4, 1]},
        {"type": "ScrollView", "content": "@Content", "vertical": false, "viewSize": [4, 1], "contentSize": [10, 1],
         "enabled": )") +
           (enabled ? "true" : "false") + R"(}],
      "children": [{"name": "Content", "children": [
        {"name": "Item", "position": [-1.5, 0], "components": [{"type": "BoxCollider2D"}, {"type": "TouchLog"}]},
        {"name": "Far", "position": [3, 0], "components": [{"type": "BoxCollider2D"}, {"type": "TouchLog"}]}]}]}]})";
}

struct Fixture {
    explicit Fixture(bool enabled = true)
        : folder(Scenes{{"A", stripScene(enabled)}}), game({folder.assets()}) {
        // Has to come before begin(), which loads a scene that names TouchLog as a component type.
        game.runtime().registry().add(TouchLog::classInfo());
        EXPECT_TRUE(game.begin());
        content = game.scene().find("Content");
        strip = game.scene().find("Strip")->get<ScrollView>();
        game.frames(1);
    }
    float x() const { return content->position().x; }
    // Drags from (x0, 0) by dx in `steps` frames, the finger also wandering up and down.
    void drag(float x0, float dx, int steps) {
        game.down(x0, 0);
        game.frames(1);
        for (int i = 1; i <= steps; ++i) {
            game.move(x0 + dx * static_cast<float>(i) / static_cast<float>(steps),
                      i % 2 ? 0.3f : -0.3f);
            game.frames(1);
        }
    }
    SceneFolder folder;
    TestGame game;
    SceneObject* content = nullptr;
    ScrollView* strip = nullptr;
};

}  // namespace

TEST(ScrollView, ADragOnAnItemScrollsTheStripAlongItsAxisUpToItsEnd) {
    Fixture f;
    f.drag(-1.5f, -2, 10);
    EXPECT_NEAR(f.x(), -2, 1e-3);
    EXPECT_NEAR(f.content->position().y, 0, 1e-6) << "a horizontal strip ignores the vertical part";
    EXPECT_EQ(f.game.infoLines().front(), "Item:down") << "the item still gets its own touch";
    // The finger is now 7.5 to the left of where it went down, but the content may move only 10 -
    // 4 = 6. After release and 60 frames it must rest at -6.
    f.game.move(-9, 0);  // far beyond the end
    f.game.frames(1);
    f.game.up(-9, 0);
    f.game.frames(60);
    EXPECT_NEAR(f.x(), -6, 1e-3);
    EXPECT_NEAR(f.strip->scrollOffset().x, -6, 1e-3);
}

TEST(ScrollView, GlidesOnAfterAFlingAndComesToRest) {
    Fixture f;
    f.drag(1, -1, 4);  // quick: a quarter unit a frame
    f.game.up(0, 0);
    f.game.frames(1);
    float atRelease = f.x();
    f.game.frames(10);
    float later = f.x();
    EXPECT_LT(later, atRelease - 0.1f);
    f.game.frames(300);
    float rest = f.x();
    f.game.frames(10);
    // Exact equality: the glide must have ended, not merely become slow.
    EXPECT_EQ(f.x(), rest);
    EXPECT_GE(rest, -6);
}

TEST(ScrollView, ADisabledStripIgnoresDragsAndDoesNotJumpWhenEnabledAgain) {
    Fixture f(false);
    f.drag(1, -1.5f, 5);
    EXPECT_EQ(f.x(), 0);
    f.strip->setEnabled(true);  // mid-drag, as a released copy hands the strip back
    // The finger went from 1 to -0.5 while the strip was disabled and goes on to -1 now. Only the
    // last 0.5 may count; measured from the touch down, the content would jump by 2.
    f.game.move(-1, 0);
    f.game.frames(1);
    EXPECT_NEAR(f.x(), -0.5f, 1e-3);
}

TEST(ScrollView, WhatLiesOutsideTheViewCannotBeTouchedUntilScrolledIn) {
    Fixture f;
    // The view is 4 wide around 0 and reaches from -2 to 2, so Far at 3 lies outside it. The
    // offset of -2 below brings Far to 1.
    f.game.tap(3, 0);
    EXPECT_TRUE(f.game.infoLines().empty());
    f.strip->setScrollOffset({-2, 0});
    EXPECT_NEAR(f.game.scene().find("Far")->position().x, 1, 1e-4);
    f.game.tap(1, 0);
    EXPECT_EQ(f.game.infoLines().front(), "Far:down");
}
