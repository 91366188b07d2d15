#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/TouchRouter.h"
#include "engine/render/Camera.h"
#include "engine/ui/ModalCard.h"
#include "engine/ui/ToolkitButton.h"
#include "game/flow/GameManager.h"
#include "support/StageSight.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

bool inTree(const SceneObject& object, const SceneObject& root) {
    for (const SceneObject* p = &object; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// A cooking scene as a child finds it once the loading cover has gone.
void settle(TestGame& game) {
    game.frames(2);
    while (game.scene().find("LoadingCover") && game.clock().time < 10) game.frames(1);
}

void pause(TestGame& game) {
    settle(game);
    game.tapObject("Paused_Menu");
    game.seconds(1.2);  // the decorating scene pops its card half a second late
}

void grownUps(TestGame& game) {
    pause(game);
    game.tapObject("P_GrownUps");
    game.passGate();
    game.frames(2);
}

// Every point of the screen, one every 32 pixels, and what a finger there would touch.
std::vector<std::string> touchedOutside(TestGame& game, const SceneObject& card) {
    std::vector<std::string> out;
    const Camera& camera = game.engine().camera();
    for (int y = 4; y < 720; y += 32)
        for (int x = 4; x < 1280; x += 32) {
            Vec3 w = camera.screenToWorld({float(x), float(y), 0});
            SceneObject* hit = TouchRouter::hitTest(game.scene(), {w.x, w.y});
            if (hit && !inTree(*hit, card)) out.push_back(hit->name());
        }
    return out;
}

struct CardCase {
    const char* name;
    const char* scene;
    std::function<void(TestGame&)> open;
    const char* card;      // only its tree may be touched while it is up
    const char* closeBtn;  // tapped to see it through its closing too; null: closes at once
};

const std::vector<CardCase>& cardCases() {
    static const std::vector<CardCase> cases = {
        {"batter pause", "Scene1", pause, "PausePanel", "P_Resume_X"},
        {"oven pause", "Scene2", pause, "PausePanel", "P_Resume_X"},
        {"filling pause", "Scene3", pause, "PausePanel", "P_Resume_X"},
        {"decorating pause, opened to 1 x 1", "Scene4", pause, "PausePanel", "P_Resume_X"},
        {"eating pause", "Scene5", pause, "PausePanel", "P_Resume_X"},
        {"grown-ups over the batter pause", "Scene1", grownUps, "GrownUpsPanel", nullptr},
        {"grown-ups over the decorating pause", "Scene4", grownUps, "GrownUpsPanel", nullptr},
        {"menu rate panel", "MainMenu",
         [](TestGame& g) {
             g.seconds(2);
             g.back();
             g.frames(2);
         },
         "RatePanel", nullptr},
        {"menu exit panel", "MainMenu",
         [](TestGame& g) {
             g.seconds(2);
             g.tapObject("ExitBtn");
         },
         "ExitPanel", nullptr},
        {"menu rate prompt", "MainMenu",
         [](TestGame& g) {
             for (int visit = 2; visit <= 3; ++visit) {
                 g.engine().requestLoad("MainMenu");
                 g.frames(2);
             }
             g.seconds(2);
         },
         "RatePrompt", nullptr},
    };
    return cases;
}

}  // namespace

TEST(Cards, UnderAnOpenCardNoTouchReachesTheScene) {
    for (const CardCase& c : cardCases()) {
        SCOPED_TRACE(c.name);
        TestGame game;
        ASSERT_TRUE(game.begin(c.scene));
        c.open(game);
        SceneObject* card = game.scene().find(c.card);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(touchedOutside(game, *card), std::vector<std::string>{});
        if (!c.closeBtn) continue;
        game.tapObject(c.closeBtn);
        game.seconds(0.25);  // shrinking, not yet gone
        EXPECT_EQ(touchedOutside(game, *card), std::vector<std::string>{}) << "while it closes";
    }
}

// The card the decorating scene opens to its own size: the whole step, tried under it, does
// nothing.
TEST(Cards, UnderTheDecoratingCardTheStripsTabsAndNextStayStill) {
    TestGame game;
    GameManager::Instance(game.engine().state()).cakeCheck = true;  // only a doll is missing
    ASSERT_TRUE(game.begin("Scene4"));
    pause(game);
    const size_t soundsBefore = game.events("sound").size();  // the pause button's own click
    SceneObject& doll = *game.scene().find("Doll1");
    Vec3 from = doll.position();
    game.down(from.x, from.y);
    game.frames(1);
    for (int i = 1; i <= 12; ++i) {
        game.move(from.x + (-0.25f - from.x) * float(i) / 12,
                  from.y + (1.94f - from.y) * float(i) / 12);
        game.frames(1);
    }
    game.up(-0.25f, 1.94f);
    game.frames(2);
    game.tapObject("CakeTab");
    game.seconds(1);
    EXPECT_TRUE(game.scene().find("DollsCollect")->children().empty());
    EXPECT_FALSE(GameManager::Instance(game.engine().state()).dollCheck);
    EXPECT_TRUE(game.scene().findAny("DollPanel")->activeSelf());
    auto sounds = game.events("sound");
    for (size_t i = soundsBefore; i < sounds.size(); ++i) EXPECT_NE(sounds[i]["name"], "BtnSound");
}

// A hold begun before the card came up ends there: the back key opens the card under the finger,
// and the corn flour carried on towards the bowl under it pours nothing.
TEST(Cards, AHoldUnderACardThatComesUpEndsThere) {
    TestGame game;
    ASSERT_TRUE(game.begin("Scene1"));
    settle(game);
    Vec3 from = game.scene().find("CornFlour")->position();
    const Vec3 bowl{-0.2f, -2.0f, 0};
    game.down(from.x, from.y);
    game.frames(1);
    game.move(from.x - 0.3f, from.y);
    game.frames(1);
    game.back();
    game.seconds(1.2);
    ASSERT_GT(game.scene().find("P_Bg")->localScale().x, 0.5f);
    for (int i = 1; i <= 12; ++i) {
        float k = float(i) / 12;
        game.move(from.x + (bowl.x - from.x) * k, from.y + (bowl.y - from.y) * k);
        game.frames(1);
    }
    game.frames(30);
    game.up(bowl.x, bowl.y);
    game.seconds(1);
    Vec3 at = game.scene().findAny("CornFlour")->position();
    EXPECT_GT(at.x, 1.0f);  // back at its waiting spot, not in the bowl
    for (auto& e : game.events("sound")) EXPECT_NE(e["name"], "FlourSound");
}

// The card opens to 1.2 x 1.5 in most scenes and to 1 x 1 in the decorating one: what lies on it
// comes out round either way, and never larger than the card.
TEST(Cards, TheCardsRoundButtonsStayRoundWhateverItOpensTo) {
    for (const char* scene : {"Scene1", "Scene4"}) {
        SCOPED_TRACE(scene);
        TestGame game;
        ASSERT_TRUE(game.begin(scene));
        pause(game);
        Vec3 card = game.scene().find("P_Bg")->lossyScale();
        for (const char* button : {"P_Resume_X", "P_Home", "P_Restart", "P_More", "P_GrownUps"}) {
            SCOPED_TRACE(button);
            Vec3 s = game.scene().find(button)->lossyScale();
            EXPECT_NEAR(s.x, s.y, 1e-4);
            EXPECT_LE(s.x, std::min(card.x, card.y) + 1e-4);
            EXPECT_GT(s.x, 0.6f);
        }
    }
}

namespace {

struct CardSight : ::testing::Test {
    TestGame game;
    std::unique_ptr<StageSight> sight;
    void SetUp() override {
        ASSERT_TRUE(game.begin("Scene1"));
        settle(game);
        sight = std::make_unique<StageSight>(game, 1280, 720);
    }
    // How bright a pixel is, 0 to 765.
    int light(int x, int y) {
        unsigned c = sight->rgbAt(x, y);
        return int((c >> 16) & 0xff) + int((c >> 8) & 0xff) + int(c & 0xff);
    }
};

// The edges of the screen, clear of the pause button.
constexpr std::pair<int, int> kEdges[] = {{2, 360}, {1277, 360}, {640, 2}, {640, 717}, {1277, 717}};

}  // namespace

TEST_F(CardSight, TheVeilCoversTheWholeScreenUntilTheClosingCardHasGone) {
    sight->draw();
    std::vector<int> bare;
    for (auto [x, y] : kEdges) bare.push_back(light(x, y));
    game.tapObject("Paused_Menu");
    game.seconds(1);
    game.tapObject("P_Resume_X");
    double tapped = game.clock().time;
    for (double at : {0.1, 0.3, 0.4, 0.45}) {
        SCOPED_TRACE(at);
        game.until(tapped + at);
        ASSERT_GT(game.scene().find("P_Bg")->localScale().y, 0.0f);
        sight->draw();
        for (size_t i = 0; i < std::size(kEdges); ++i)
            EXPECT_LT(light(kEdges[i].first, kEdges[i].second), bare[i] * 0.8) << i;
    }
    game.seconds(0.2);
    ASSERT_EQ(game.scene().find("P_Bg")->localScale().y, 0.0f);
    sight->draw();
    for (size_t i = 0; i < std::size(kEdges); ++i)
        EXPECT_NEAR(light(kEdges[i].first, kEdges[i].second), bare[i], 30) << i;
}

// The ribbon's three seconds are its own (closing does not end them), but it lies on the card
// and is not seen once the card has gone.
TEST_F(CardSight, TheRibbonGoesWithTheClosingCard) {
    game.tapObject("Paused_Menu");
    game.seconds(1);
    EXPECT_TRUE(sight->shows("PauseExtra"));
    game.tapObject("P_Resume_X");
    game.seconds(0.6);
    ASSERT_TRUE(game.scene().find("PauseExtra"));
    EXPECT_FALSE(sight->shows("PauseExtra"));
}

TEST_F(CardSight, NothingOfThePauseCardPeeksOutBehindTheGrownUpsPanel) {
    game.tapObject("Paused_Menu");
    game.seconds(1);
    EXPECT_TRUE(sight->shows("P_GrownUps"));
    game.tapObject("P_GrownUps");
    game.passGate();
    game.frames(2);
    ASSERT_TRUE(game.scene().find("GrownUpsPanel"));
    for (const char* onCard : {"P_GrownUps", "P_Resume_X", "P_Home", "P_Restart", "P_More"})
        EXPECT_FALSE(sight->shows(onCard)) << onCard;
    game.tapObject("GU_Close");
    game.seconds(0.3);
    EXPECT_TRUE(sight->shows("P_GrownUps"));  // back on the card once the panel has gone
}

namespace {

// A bare stage: a button on the scene, and a card with a button of its own and a smaller card
// that can come up on it. Both cards start down.
constexpr const char* kTwoCards = R"({"objects": [
    {"name": "SceneBtn", "components": [{"type": "SpriteRenderer", "image": "menu/btn_yes", "sortingOrder": 900},
                                       {"type": "BoxCollider2D", "size": [20, 20]}]},
    {"name": "Outer", "active": false, "components": [{"type": "ModalCard"}], "children": [
        {"name": "OuterBtn", "position": [-3, 0], "components": [{"type": "SpriteRenderer", "image": "menu/btn_yes", "sortingOrder": 5},
                                                               {"type": "BoxCollider2D", "size": [1, 1]}]},
        {"name": "Inner", "active": false, "components": [{"type": "ModalCard", "card": "@InnerBody"}], "children": [
            {"name": "InnerBody", "scale": [0, 0], "children": [
                {"name": "InnerBtn", "position": [3, 0], "components": [{"type": "SpriteRenderer", "image": "menu/btn_yes", "sortingOrder": 5},
                                                                      {"type": "BoxCollider2D", "size": [1, 1]}]}]}]}]}]})";

}  // namespace

// What a finger finds where the scene's button lies under each card (a big one, drawn above
// everything), and on each card's own button.
TEST(Cards, OnlyTheTopCardCanBeTouchedAndACardShrunkToNothingIsDown) {
    SceneFolder folder{Scenes{{"Cards", kTwoCards}}};
    TestGame game(TestGame::Options{.assets = folder.assets()});
    ASSERT_TRUE(game.begin("Cards"));
    game.frames(1);
    auto& scene = game.scene();
    // The walk over the whole scene, and the indexed look a press makes, must agree.
    auto at = [&](float x) -> std::string {
        SceneObject* hit = TouchRouter::hitTest(scene, {x, 0});
        TouchRouter router;
        scene.forEachObject([&](SceneObject& o) {
            for (auto& c : o.components())
                if (!c->removed()) router.componentAdded(*c);
        });
        EXPECT_EQ(router.hitAt(scene, {x, 0}), hit) << "at " << x;
        return hit ? hit->name() : "";
    };
    auto set = [&](const char* name, bool active) { scene.findAny(name)->setActive(active); };
    auto grow = [&](float s) { scene.findAny("InnerBody")->setLocalScale({s, s, 1}); };
    struct Row {
        const char* state;
        std::function<void()> make;
        const char* onOuterBtn;
        const char* onInnerBtn;
        const char* elsewhere;
        bool anyUp;
    };
    const Row rows[] = {
        {"no card up", [] {}, "SceneBtn", "SceneBtn", "SceneBtn", false},
        {"the outer card up", [&] { set("Outer", true); }, "OuterBtn", "", "", true},
        {"the inner card there but shrunk to nothing", [&] { set("Inner", true); }, "OuterBtn", "",
         "", true},
        {"the inner card growing on it", [&] { grow(0.05f); }, "", "", "", true},
        {"the inner card full size", [&] { grow(1); }, "", "InnerBtn", "", true},
        {"the inner card's body gone", [&] { scene.destroy(*scene.findAny("InnerBody")); },
         "OuterBtn", "", "", true},
        {"the outer card put away", [&] { set("Outer", false); }, "SceneBtn", "SceneBtn",
         "SceneBtn", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.state);
        r.make();
        game.frames(1);
        EXPECT_EQ(at(-3), r.onOuterBtn);
        EXPECT_EQ(at(3), r.onInnerBtn);
        EXPECT_EQ(at(0), r.elsewhere);
        EXPECT_EQ(ModalCard::anyUp(scene), r.anyUp);
    }
}
