/*
 * Drives whole games through the grown-ups gate and checks what lies behind it. In both tests one
 * game is first turned back at the gate in one of three ways, then tries the same control again
 * and passes. The first test watches the panel behind the pause card's padlock, the second the
 * controls that lead to the store page. The gate has to be open before it is answered, so the tap
 * on the control comes first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

void openPauseCard(TestGame& game) {
    // The cover has to be gone before the tap; the clock limit of 10 ends the wait if it never
    // goes, and the caller's next checks then fail instead of the test hanging.
    game.frames(2);
    while (game.scene().find("LoadingCover") && game.clock().time < 10) game.frames(1);
    game.tapObject("Paused_Menu");
    game.seconds(0.6);
}

// How a child (or a grown-up changing their mind) turns the gate back.
enum class TurnBack { Close, BackKey, WrongNumber };

void turnBack(TestGame& game, TurnBack way) {
    auto* gate = game.runtime().gate();
    // An answer counts on a listening gate, so up to 120 frames are allowed for it; the caller
    // must already have opened the gate.
    for (int i = 0; i < 120 && !gate->listening(); ++i) game.frames(1);
    switch (way) {
        case TurnBack::Close:
            game.tapObject("GateClose");
            break;
        case TurnBack::BackKey:
            game.back();
            game.frames(1);
            break;
        case TurnBack::WrongNumber:
            game.passGate(false);
            break;
    }
}

}  // namespace

TEST(GrownUpsOnly, ThePadlocksPanelComesUpOnlyPastTheGate) {
    for (TurnBack way : {TurnBack::Close, TurnBack::BackKey, TurnBack::WrongNumber}) {
        SCOPED_TRACE(static_cast<int>(way));
        // A new game for each way, so that nothing stored by the last one can decide this one.
        TestGame game;
        ASSERT_TRUE(game.begin("Scene1"));
        openPauseCard(game);
        game.tapObject("P_GrownUps");
        EXPECT_FALSE(game.scene().find("GrownUpsPanel"));
        ASSERT_TRUE(game.runtime().gate()->open());
        turnBack(game, way);
        game.seconds(0.5);
        EXPECT_FALSE(game.runtime().gate()->open());
        EXPECT_FALSE(game.scene().find("GrownUpsPanel"));
        // A child who then taps where the sound switch would be changes nothing.
        game.tap(-2.1f, 0.15f);
        EXPECT_EQ(game.storage().values.count("sounds"), 0u);

        game.tapObject("P_GrownUps");
        ASSERT_TRUE(game.passGate());
        EXPECT_TRUE(game.scene().find("GrownUpsPanel"));
    }
}

namespace {

// A control that sends the player to the store page, and how to reach it.
struct StoreStar {
    const char* name;
    const char* scene;
    SettingsMap stored;
    // Runs after `scene` has begun and must leave `star` ready to tap, with the gate closed.
    std::function<void(TestGame&)> reach;
    const char* star;
};

const StoreStar kStars[] = {
    {"menu rate panel",
     "MainMenu",
     {{"sounds", 1}},
     [](TestGame& g) {
         g.seconds(2);
         g.back();
         g.frames(1);
     },
     "RatePanelYes"},
    {"menu rate prompt",
     "MainMenu",
     {{"sounds", 1}},
     [](TestGame& g) {
         // The load by begin() is the first visit, so visits 2 and 3 make three in all.
         for (int visit = 2; visit <= 3; ++visit) {
             g.engine().requestLoad("MainMenu");
             g.frames(2);
         }
         g.seconds(2);
     },
     "RatePromptYes"},
    {"grown-ups panel",
     "MainMenu",
     {{"sounds", 1}},
     [](TestGame& g) {
         g.frames(2);  // the menu fills in the links
         g.engine().requestLoad("Scene1");
         openPauseCard(g);
         g.tapObject("P_GrownUps");
         // This pass only opens the panel; the star in it must bring up the gate again.
         g.passGate();
     },
     "GU_Store"},
};

}  // namespace

// "RateUs" says the player went to the store; a tap the gate turned back switches the rate
// prompt off for nobody.
TEST(GrownUpsOnly, TheStoreIsMarkedOnlyOnceTheGateIsPassedAndThePageOpen) {
    for (const StoreStar& s : kStars) {
        for (TurnBack way : {TurnBack::Close, TurnBack::BackKey, TurnBack::WrongNumber}) {
            SCOPED_TRACE(std::string(s.name) + ", way " + std::to_string(static_cast<int>(way)));
            TestGame game(TestGame::Options{.settings = s.stored});
            ASSERT_TRUE(game.begin(s.scene));
            s.reach(game);
            game.tapObject(s.star);
            ASSERT_TRUE(game.runtime().gate()->open());
            turnBack(game, way);
            game.frames(2);
            EXPECT_EQ(game.storage().values.count("RateUs"), 0u);
            EXPECT_TRUE(game.events("link").empty());
            // Stored values show only the end state; the events would also show a mark written and
            // then removed.
            for (auto& e : game.events("setting")) EXPECT_NE(e["key"], "RateUs");

            game.tapObject(s.star);
            ASSERT_TRUE(game.passGate());
            EXPECT_EQ(game.storage().values.at("RateUs"), 1);
            auto links = game.events("link");
            // Exactly one: the tap turned back earlier must not open its page late.
            ASSERT_EQ(links.size(), 1u);
            auto settings = game.events("setting");
            auto mark = std::find_if(settings.begin(), settings.end(),
                                     [](auto& e) { return e["key"] == "RateUs"; });
            ASSERT_NE(mark, settings.end());
            EXPECT_GE((*mark)["frame"], links[0]["frame"]);  // written as the page opens
        }
    }
}
