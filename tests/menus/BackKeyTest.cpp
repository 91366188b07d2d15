#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ui/ToolkitButton.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// A cooking scene once its loading cover has gone, and the back key pressed in it.
struct CookingBack {
    TestGame game;
    explicit CookingBack(const std::string& scene) {
        EXPECT_TRUE(game.begin(scene));
        game.frames(2);
        while (game.scene().find("LoadingCover") && game.clock().time < 10) game.frames(1);
    }
    void back(double thenWait = 1.2) {
        game.back();
        game.frames(1);
        game.seconds(thenWait);
    }
    float card() { return game.scene().findAny("P_Bg")->localScale().y; }
    bool buttonOn(const char* name) {
        return game.scene().findAny(name)->get<ToolkitButton>()->enabled();
    }
    bool shown(const char* name) { return game.scene().findAny(name)->activeInHierarchy(); }
};

}  // namespace

// Back opens the card, the scene's own way (the decorating scene's to 1 x 1), and closes it again.
TEST(BackKey, InACookingSceneItOpensThePauseCardAndClosesIt) {
    struct Case {
        const char* scene;
        float open;
    };
    for (Case c : {Case{"Scene1", 1.5f}, Case{"Scene2", 1.5f}, Case{"Scene3", 1.5f},
                   Case{"Scene4", 1.0f}, Case{"Scene5", 1.5f}}) {
        SCOPED_TRACE(c.scene);
        CookingBack s(c.scene);
        s.back();
        EXPECT_NEAR(s.card(), c.open, 1e-3);
        EXPECT_FALSE(s.buttonOn("Paused_Menu"));
        EXPECT_TRUE(s.buttonOn("P_Resume_X"));
        s.back();
        EXPECT_EQ(s.card(), 0.0f);
        EXPECT_TRUE(s.buttonOn("Paused_Menu"));
        EXPECT_FALSE(s.buttonOn("P_Resume_X"));
    }
}

TEST(BackKey, WithTheGrownUpsPanelUpItClosesThatOneFirst) {
    CookingBack s("Scene1");
    s.back();
    s.game.tapObject("P_GrownUps");
    ASSERT_TRUE(s.game.passGate());
    ASSERT_TRUE(s.shown("GrownUpsPanel"));
    s.back(0.3);
    EXPECT_FALSE(s.shown("GrownUpsPanel"));
    EXPECT_NEAR(s.card(), 1.5f, 1e-3);  // the card under it stays up
    s.back();
    EXPECT_EQ(s.card(), 0.0f);
    EXPECT_TRUE(s.game.events("scene").size() == 1);
}

// A card on its way up in the decorating scene (its pop waits half a second) or on its way down
// has no live button for the key to press: the key leaves it to finish.
TEST(BackKey, ACardOnItsWayUpOrDownIsLeftToFinish) {
    CookingBack s("Scene4");
    s.back(0.2);
    s.back(1.2);
    EXPECT_NEAR(s.card(), 1.0f, 1e-3);
    EXPECT_TRUE(s.buttonOn("P_Resume_X"));
    s.back(0.1);
    s.back(1.0);
    EXPECT_EQ(s.card(), 0.0f);
    EXPECT_TRUE(s.buttonOn("Paused_Menu"));
}

// The gate takes the back key for itself: it is cancelled, and the card behind it stays.
TEST(BackKey, TheGateTakesTheKeyBeforeTheCardDoes) {
    CookingBack s("Scene1");
    s.back();
    s.game.tapObject("P_GrownUps");
    ASSERT_TRUE(s.game.runtime().gate()->open());
    s.back(0.2);
    EXPECT_FALSE(s.game.runtime().gate()->open());
    EXPECT_FALSE(s.shown("GrownUpsPanel"));
    EXPECT_NEAR(s.card(), 1.5f, 1e-3);
}
