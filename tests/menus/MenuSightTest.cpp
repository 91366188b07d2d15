/*
 * Starts the main menu in a test game, draws it at each size in kScreenShapes and compares the
 * boxes that named objects cover in the picture. Each shape gets a game of its own, since
 * MenuSight builds the game and the sight together. A test first brings up its call-out or card by
 * taps, back or reloads, and only then measures.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/StageSight.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// The menu drawn as the child sees it, on the stage's own shape and on a narrower and a wider one.
struct MenuSight {
    TestGame game{TestGame::Options{.settings = {{"sounds", 1}, {"ratecount", 1}}}};
    std::unique_ptr<StageSight> sight;
    // A constructor cannot hold an ASSERT_, so a failed begin is recorded and the test goes on.
    MenuSight(int width, int height) {
        EXPECT_TRUE(game.begin("MainMenu"));
        game.frames(1);
        sight = std::make_unique<StageSight>(game, width, height);
        game.seconds(2);
    }
};

}  // namespace

TEST(MenuSight, TheCallOutsStarsLeaveItsWordsClear) {
    for (auto [w, h] : kScreenShapes) {
        SCOPED_TRACE(w);
        MenuSight m(w, h);
        m.game.tapObject("ExitBtn");
        m.game.tapObject("ExitPanelNo");  // the second request shows the call-out
        ASSERT_TRUE(m.game.scene().find("CallOut"));
        auto words = m.sight->drawnBox("CallOutText");
        auto stars = m.sight->drawnBox("CallOutStars");
        // Checked first, so that a box nobody drew cannot pass for one that keeps clear.
        ASSERT_FALSE(words.empty());
        ASSERT_FALSE(stars.empty());
        EXPECT_FALSE(words.overlaps(stars));
        EXPECT_TRUE(words.inside(m.sight->drawnBox("CallOut")));
    }
}

TEST(MenuSight, TheRateCardsQuestionStaysInsideItsPill) {
    struct Case {
        const char* card;
        const char* line;
        const char* pill;
        std::function<void(TestGame&)> open;
    };
    const Case cases[] = {
        {"RatePanel", "RatePanelLine", "RatePanelBand",
         [](TestGame& g) {
             g.back();
             g.frames(1);
         }},
        {"RatePrompt", "RatePromptLine", "RatePromptBand",
         [](TestGame& g) {
             // The constructor's begin was visit 1, so two reloads make the third visit, where the
             // card is up.
             for (int visit = 2; visit <= 3; ++visit) {
                 g.engine().requestLoad("MainMenu");
                 g.frames(2);
             }
         }},
    };
    for (const Case& c : cases)
        for (auto [w, h] : kScreenShapes) {
            SCOPED_TRACE(std::string(c.card) + " at " + std::to_string(w));
            MenuSight m(w, h);
            c.open(m.game);
            ASSERT_TRUE(m.game.scene().find(c.card));
            auto line = m.sight->drawnBox(c.line);
            auto pill = m.sight->drawnBox(c.pill);
            ASSERT_FALSE(line.empty());
            EXPECT_TRUE(line.inside(pill)) << "line " << line.left << ".." << line.right
                                           << ", pill " << pill.left << ".." << pill.right;
        }
}
