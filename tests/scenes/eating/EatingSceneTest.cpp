#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "frontends/sdl/window/OffscreenCanvas.h"
#include "game/eating/EatScript2.h"
#include "game/flow/GameManager.h"
#include "support/StageSight.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// The real eating scene, entered as the decorating scene leaves it: a decorated cake called
// "MainObject", kept across the load. Its cake sits under it where the decorating scene puts it,
// so that the eating scene's move and shrink bring it onto the plate.
struct Eating : ::testing::Test {
    std::unique_ptr<TestGame> game;
    SceneObject* cake = nullptr;

    void SetUp() override { serve(); }
    void serve() {
        game = std::make_unique<TestGame>();
        ASSERT_TRUE(game->begin("MainMenu"));
        game->frames(1);
        auto main = std::make_unique<SceneObject>("MainObject");
        main->setLocalPosition({1.4f, 3.1f, 0});
        auto sponge = std::make_unique<SceneObject>("Cake");
        sponge->setLocalPosition({-1.4f, -3.1f, 0});
        sponge->add<SpriteRenderer>().image = "menu/panel_rate";
        sponge->add<BoxCollider2D>().size = {4, 3};  // its drop target in the decorating scene
        main->addChild(std::move(sponge));
        cake = &game->scene().addRoot(std::move(main));
        game->scene().keepAcrossLoads(*cake);
        game->engine().requestLoad("Scene5");
        game->frames(1);
        ASSERT_EQ(game->scene().name(), "Scene5");
        entered = game->clock().time;
    }
    double entered = 0;
    double sinceEntry() { return game->clock().time - entered; }
    GameManager& gm() { return GameManager::Instance(game->engine().state()); }
    SceneObject& obj(const std::string& name) { return *game->scene().findAny(name); }
    int bites() {
        int n = 0;
        game->scene().forEachObject([&](SceneObject& o) { n += o.name() == "DepthMask(Clone)"; });
        return n;
    }
    int logged(const std::string& line) {
        auto info = game->infoLines();
        return static_cast<int>(std::count(info.begin(), info.end(), line));
    }
    int played(const std::string& sound) {
        int n = 0;
        for (auto& e : game->events("sound")) n += e["name"] == sound && e["action"] == "play";
        return n;
    }
    void greeted() { game->until(entered + 1.7); }
    void eatTen() {
        for (int i = 0; i < 10; ++i) game->tap(-1.5f + 0.3f * static_cast<float>(i), 0.5f);
    }
    std::vector<std::string> loads() {
        std::vector<std::string> out;
        for (auto& e : game->events("scene")) out.push_back(e["name"]);
        return {out.begin() + 2, out.end()};
    }
};

}  // namespace

TEST_F(Eating, TheGreetingSettlesTheCakeSendsTheBannerThroughAndThenLetsTheChildEat) {
    // The cake shrinks from the scene's first frame on and jumps onto its plate at 0.4 s.
    game->frames(2);
    EXPECT_LT(cake->localScale().x, 1.0f);
    EXPECT_NEAR(cake->position().x, 1.4f, 1e-4);
    game->until(entered + 0.45);
    EXPECT_NEAR(cake->position().x, 0.85f, 1e-4);
    EXPECT_NEAR(cake->position().y, 2.7f, 1e-4);
    int bursts = 0;
    for (auto& e : game->events("particles")) bursts += e["action"] == "play" && e["t"] >= entered;
    EXPECT_EQ(bursts, 4);
    game->until(entered + 1.2);
    EXPECT_NEAR(obj("Text").position().x, 0.3392251f, 1e-3);
    EXPECT_NEAR(cake->localScale().x, 0.8f, 1e-4);
    EXPECT_EQ(cake->localScale().z, 1.0f);
    EXPECT_EQ(obj("Scene_5").get<EatScript2>(), nullptr);
    EXPECT_FALSE(gm().b_isEating);

    game->until(entered + 1.62);
    EXPECT_NE(obj("Scene_5").get<EatScript2>(), nullptr);
    EXPECT_TRUE(gm().b_isEating);
    EXPECT_EQ(played("WelldoneSound"), 1);
    game->until(entered + 2.0);
    EXPECT_NEAR(obj("Text").position().x, 7.578279f, 1e-3);
    EXPECT_NEAR(obj("Text").position().y, -1.870346f, 1e-3);
    // Everything on the cake is eaten with it, and nothing on it takes the touches any more.
    EXPECT_EQ(obj("Cake").get<SpriteRenderer>()->maskInteraction,
              MaskInteraction::VisibleOutsideMask);
    EXPECT_FALSE(obj("Cake").get<BoxCollider2D>()->enabled());
}

TEST_F(Eating, NoBiteIsTakenDuringTheFirstSecondsEvenOnTheCake) {
    for (double t : {0.1, 0.7, 1.3, 1.5}) {
        game->until(entered + t);
        game->tap(-0.3f, 0.3f);
    }
    EXPECT_EQ(bites(), 0);
    EXPECT_EQ(gm().eatCount, 0);
    EXPECT_EQ(logged("eat Mask"), 0);
    greeted();
    game->tap(-0.3f, 0.3f);
    EXPECT_EQ(bites(), 1);
    EXPECT_EQ(gm().eatCount, 1);
}

TEST_F(Eating, ABiteLeavesAMaskWhereTheFingerWentDownCrunchesAndCounts) {
    greeted();
    game->tap(0.4f, -1.1f);
    ASSERT_EQ(bites(), 1);
    SceneObject& bite = obj("DepthMask(Clone)");
    EXPECT_EQ(bite.parent(), nullptr);
    EXPECT_NEAR(bite.position().x, 0.4f, 0.02f);
    EXPECT_NEAR(bite.position().y, -1.1f, 0.02f);
    EXPECT_EQ(bite.position().z, 0.0f);
    EXPECT_NE(bite.get<SpriteMask>(), nullptr);
    EXPECT_EQ(played("EatSound"), 1);
    EXPECT_EQ(logged("eat Mask"), 1);
    game->tap(0.4f, -1.1f);  // the same spot again is another bite
    EXPECT_EQ(bites(), 2);
    EXPECT_EQ(gm().eatCount, 2);
}

TEST_F(Eating, OnlyTouchesStrictlyInsideTheBiteAreaBiteButEveryTouchOnTheTableHidesTheCursor) {
    greeted();
    int heard = 0;  // whoever listens to the bite input hears every touch on the table
    auto& input = *obj("Scene_5").get<EatScript2>();
    input.ActionDownEvent.subscribe([&] { ++heard; });
    int gone = input.ActionDownEvent.subscribe([&] { ADD_FAILURE() << "left, yet called"; });
    input.ActionDownEvent.unsubscribe(gone);
    struct Case {
        float x, y;
        bool bites;
        bool reachesTheTable;
    };
    // On the border (a thousandth outside it, past the rounding of screen pixels), just inside,
    // beside the cake but still on the table, and off the table.
    for (Case c : {Case{-2.491f, 0, false, true}, Case{1.971f, 0, false, true},
                   Case{0, -3.421f, false, true}, Case{-2.47f, 0, true, true},
                   Case{1.95f, -3.4f, true, true}, Case{-2.7f, 1, false, true},
                   Case{-4.5f, 0, false, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        int before = bites();
        game->down(c.x, c.y);
        game->frames(1);
        EXPECT_EQ(bites() - before, c.bites ? 1 : 0);
        EXPECT_EQ(game->engine().input().cursorVisible(), !c.reachesTheTable);
        game->up(c.x, c.y);
        game->frames(1);
        EXPECT_TRUE(game->engine().input().cursorVisible());  // back once the finger lifts
    }
    EXPECT_EQ(gm().eatCount, 2);
    EXPECT_EQ(heard, 6);
}

TEST_F(Eating, TheEndButtonsSetOffAfterTheTenthBiteEachOnItsOwnDelayAndMoveOnce) {
    greeted();
    for (int i = 0; i < 9; ++i) game->tap(-1.5f + 0.3f * static_cast<float>(i), 0.5f);
    game->seconds(1);
    struct Button {
        const char* name;
        float delay, x, y;
        Vec3 parked;
        double started = -1, arrived = -1;
    };
    std::vector<Button> buttons = {{"HomeBtn", 0.2f, 2.319383f, 2.69949f},
                                   {"EatAgain", 0.2f, -2.38f, 3.8f},
                                   {"RateBtn", 0.7f, 2.337549f, 1.468757f},
                                   {"ReplayBtn", 0.9f, 2.388086f, 0.09934616f}};
    for (auto& b : buttons) b.parked = obj(b.name).position();

    game->down(0.9f, -0.5f);
    game->frames(1);
    double tenth = game->clock().time;
    EXPECT_EQ(gm().eatCount, 12);
    game->up(0.9f, -0.5f);
    std::vector<std::pair<double, std::vector<Vec3>>> path;
    while (game->clock().time < tenth + 3) {
        game->frames(1);
        for (auto& b : buttons) {
            Vec3 p = obj(b.name).position();
            if (b.started < 0 && (p.x != b.parked.x || p.y != b.parked.y))
                b.started = game->clock().time;
            bool there = std::abs(p.x - b.x) < 1e-4f && std::abs(p.y - b.y) < 1e-4f;
            if (there && b.arrived < 0) b.arrived = game->clock().time;
            if (b.arrived >= 0) {
                EXPECT_TRUE(there) << b.name << " moved again";
            }
        }
    }
    for (auto& b : buttons) {
        SCOPED_TRACE(b.name);
        // The first frame that moves it is the one after its delay is over.
        EXPECT_NEAR(b.started - tenth, b.delay + 1.0 / 60, 1.01 / 60);
        EXPECT_NEAR(b.arrived - tenth, b.delay + 0.5, 1.01 / 60);
    }
    game->tap(-0.5f, -0.5f);  // eating goes on
    EXPECT_EQ(bites(), 11);
    EXPECT_EQ(gm().eatCount, 12);
}

// While there is cake round them, a bite's crumbs lie on it. Once the end buttons come the cake is
// eaten and they drop off the table, as do those of any later bite; the bites stay cut out.
TEST_F(Eating, OnceTheEndButtonsComeTheCrumbsDropOffTheTable) {
    auto crumbs = [&] {
        std::vector<SceneObject*> out;
        game->scene().forEachObject([&](SceneObject& o) {
            if (o.name() == "BiteCrumbs" && o.parent() &&
                o.parent()->name() == "DepthMask(Clone)" && !o.destroyed())
                out.push_back(&o);
        });
        return out;
    };
    greeted();
    for (int i = 0; i < 9; ++i) game->tap(-1.5f + 0.3f * static_cast<float>(i), 0.5f);
    ASSERT_EQ(crumbs().size(), 9u);
    std::vector<float> lying;
    for (SceneObject* c : crumbs()) lying.push_back(c->position().y);
    game->seconds(1);
    for (size_t i = 0; i < lying.size(); ++i) EXPECT_EQ(crumbs()[i]->position().y, lying[i]);

    game->tap(1.2f, 0.5f);
    lying.push_back(crumbs().back()->position().y);
    game->seconds(0.5);
    auto falling = crumbs();
    ASSERT_EQ(falling.size(), 10u);
    for (size_t i = 0; i < falling.size(); ++i)
        EXPECT_LT(falling[i]->position().y, lying[i] - 0.5f);
    game->seconds(2.5);
    EXPECT_TRUE(crumbs().empty());
    EXPECT_EQ(bites(), 10);
    // The template keeps its crumbs for the bites to come, and a bite taken now loses its own too.
    EXPECT_EQ(obj("DepthMask").children().size(), 1u);
    game->tap(-0.5f, -0.5f);
    ASSERT_EQ(crumbs().size(), 1u);
    float first = crumbs()[0]->position().y;
    game->seconds(0.5);
    EXPECT_LT(crumbs()[0]->position().y, first - 0.5f);
    game->seconds(2.5);
    EXPECT_TRUE(crumbs().empty());
    EXPECT_EQ(bites(), 11);
}

TEST_F(Eating, EatAgainServesTheSameCakeWithoutItsBitesAndCountsAfresh) {
    greeted();
    eatTen();
    game->seconds(1.5);
    game->tapObject("EatAgainPicture");
    double tapped = game->clock().time;
    game->seconds(0.9);
    EXPECT_TRUE(loads().empty());
    game->seconds(0.2);
    ASSERT_EQ(loads(), (std::vector<std::string>{"Scene5"}));
    auto load = game->events("scene").back();
    EXPECT_NEAR(load["t"].get<double>(), tapped + 1, 0.02);
    EXPECT_EQ(load["index"], 6);
    auto sounds = game->events("sound");
    auto click = std::find_if(sounds.rbegin(), sounds.rend(),
                              [](auto& e) { return e["name"] == "BtnSound"; });
    ASSERT_NE(click, sounds.rend());
    EXPECT_NEAR((*click)["t"].get<double>(), tapped - 1.0 / 60, 1e-6);  // as the finger landed

    entered = load["t"].get<double>();
    EXPECT_EQ(game->scene().find("MainObject"), cake);
    EXPECT_EQ(bites(), 0);
    EXPECT_EQ(gm().eatCount, 0);
    greeted();
    for (int i = 0; i < 9; ++i) game->tap(-1.5f + 0.3f * static_cast<float>(i), 0.5f);
    game->seconds(2);
    EXPECT_NEAR(obj("HomeBtn").position().x, 8.4f, 1e-4);  // still parked until the tenth
    game->tap(1.2f, 0.5f);
    game->seconds(1);
    EXPECT_NEAR(obj("HomeBtn").position().x, 2.319383f, 1e-3);
}

// Started on its own, with no cake carried over, the scene serves the decorating scene's bare cake
// and plays through as ever; a carried cake is served alone, with no bare one beside it.
TEST_F(Eating, StartedOnItsOwnTheSceneServesTheBareCakeAndPlaysThrough) {
    for (bool carried : {false, true}) {
        SCOPED_TRACE(carried ? "a cake carried over" : "started on its own");
        if (carried) {
            serve();
        } else {
            game = std::make_unique<TestGame>();
            ASSERT_TRUE(game->begin("Scene5"));
            game->frames(1);
            entered = 0;
        }
        std::vector<SceneObject*> cakes;
        game->scene().forEachObject([&](SceneObject& o) {
            if (o.name().starts_with("MainObject")) cakes.push_back(&o);
        });
        ASSERT_EQ(cakes.size(), 1u);
        EXPECT_EQ(game->scene().find("MainObject"), cakes[0]);
        if (carried) {
            EXPECT_EQ(cakes[0], cake);
            continue;
        }
        SceneObject& bare = *cakes[0];
        EXPECT_EQ(bare.parent(), nullptr);
        EXPECT_FALSE(game->scene().isKept(bare));
        EXPECT_EQ(obj("Cake").parent(), &bare);
        EXPECT_EQ(obj("Cake").get<SpriteRenderer>()->image, "decorating/cake_plain");
        for (const char* holder : {"CakesCollect", "DollsCollect"}) {
            EXPECT_EQ(obj(holder).parent(), &bare);
            EXPECT_TRUE(obj(holder).children().empty());
        }

        greeted();
        EXPECT_NEAR(bare.position().x, 0.85f, 1e-4);
        EXPECT_NEAR(bare.position().y, 2.7f, 1e-4);
        eatTen();
        EXPECT_EQ(bites(), 10);
        game->seconds(1.5);
        EXPECT_NEAR(obj("HomeBtn").position().x, 2.319383f, 1e-3);
        // Eating again serves a bare cake once more, and only one.
        game->tapObject("EatAgainPicture");
        game->seconds(1.2);
        ASSERT_EQ(game->scenesLoaded(), (std::vector<std::string>{"Scene5", "Scene5"}));
        int served = 0;
        game->scene().forEachObject([&](SceneObject& o) { served += o.name() == "MainObject"; });
        EXPECT_EQ(served, 1);
        EXPECT_EQ(bites(), 0);
        EXPECT_TRUE(game->errorLines().empty());
    }
}

TEST_F(Eating, HomeAndReplayTakeTheCakeAwayAndGoToTheMenuASecondAfterTheTap) {
    for (const char* button : {"HomeBtn", "ReplayBtn"}) {
        SCOPED_TRACE(button);
        serve();
        greeted();
        eatTen();
        game->seconds(1.5);
        game->tapObject(button);
        double tapped = game->clock().time;
        EXPECT_EQ(played("BtnSound"), 1);
        game->seconds(0.9);
        EXPECT_NE(game->scene().find("MainObject"), nullptr);
        game->seconds(0.2);
        ASSERT_EQ(loads(), (std::vector<std::string>{"MainMenu"}));
        EXPECT_NEAR(game->events("scene").back()["t"].get<double>(), tapped + 1, 0.02);
        EXPECT_EQ(game->scene().findAny("MainObject"), nullptr);
    }
}

TEST_F(Eating, RateOpensThisGamesStorePageAndLeavesTheSceneAsItIs) {
    greeted();
    eatTen();
    game->seconds(1.5);
    game->tapObject("RateBtn");
    EXPECT_EQ(played("BtnSound"), 1);
    ASSERT_TRUE(game->passGate());
    auto links = game->events("link");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]["url"],
              "https://store.example.org/store/apps/details?id=org.example.cakeday");
    EXPECT_EQ(game->storage().values.count("RateUs"), 0u);
    game->seconds(2);
    EXPECT_TRUE(loads().empty());
}

TEST_F(Eating, ThePausePanelCoversTheGreetingWithoutStoppingIt) {
    game->until(entered + 0.2);
    game->tapObject("Paused_Menu");
    game->until(entered + 2.0);
    EXPECT_TRUE(gm().b_isEating);  // the greeting ran on under the panel
    EXPECT_NE(obj("Scene_5").get<EatScript2>(), nullptr);
    EXPECT_NEAR(obj("Text").position().x, 7.578279f, 1e-3);
}

// Restarting the eating scene from a pause panel serves the same cake again. Going home or back
// from one takes the cake away, as the scene's own home button does: a cake kept past the eating
// scene would float over the menu and come to the next eating scene beside the new one.
TEST_F(Eating, PauseRoutesKeepTheCakeOnlyWhereTheEatingSceneComesBack) {
    struct Case {
        const char* panelButton;  // on the cooking panel, or on the grown-ups' one behind it
        bool grownUps;
        const char* scene;
        bool cakeStays;
    };
    for (Case c :
         {Case{"P_Restart", false, "Scene5", true}, Case{"GU_Restart", true, "Scene5", true},
          Case{"P_Home", false, "MainMenu", false}, Case{"GU_Home", true, "MainMenu", false},
          Case{"GU_Back", true, "Scene4", false}}) {
        SCOPED_TRACE(c.panelButton);
        serve();
        greeted();
        game->tapObject("Paused_Menu");
        game->seconds(0.6);
        if (c.grownUps) {
            game->tapObject("P_GrownUps");
            ASSERT_TRUE(game->passGate());
        }
        game->tapObject(c.panelButton);
        game->seconds(1.1);
        ASSERT_EQ(loads(), (std::vector<std::string>{c.scene}));
        SceneObject* kept = nullptr;
        game->scene().forEachObject([&](SceneObject& o) {
            if (o.name() == "MainObject" && game->scene().isKept(o)) kept = &o;
        });
        EXPECT_EQ(kept, c.cakeStays ? cake : nullptr);
    }
}

// A bite is a hole: where it lies the room behind shows, not the cake; beside it the cake stays.
TEST_F(Eating, ABiteShowsWhatIsBehindTheCakeWhereItLies) {
    greeted();
    game->seconds(1);
    const Camera& camera = game->engine().camera();
    std::string error;
    auto canvas = OffscreenCanvas::create(camera.screenWidth(), camera.screenHeight(), realAssets(),
                                          game->log(), {}, error);
    ASSERT_TRUE(canvas) << error;
    auto pixel = [&](float wx, float wy) {
        canvas->draw(game->scene(), camera);
        Vec2 p = camera.worldToScreen({wx, wy, 0});
        return canvas->rgbAt(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    const Vec2 bite{-0.6f, 0.5f}, beside{-0.6f, -0.8f};
    Uint32 cakeThere = pixel(bite.x, bite.y), cakeBeside = pixel(beside.x, beside.y);
    cake->setActive(false);
    Uint32 roomThere = pixel(bite.x, bite.y);
    cake->setActive(true);
    ASSERT_NE(cakeThere, roomThere)
        << "the cake must cover that spot for the test to mean anything";

    game->tap(bite.x, bite.y);
    EXPECT_EQ(pixel(bite.x, bite.y), roomThere);
    EXPECT_EQ(pixel(beside.x, beside.y), cakeBeside);
}

// What waits out of view is out of sight on every screen shape, and what comes in is seen.
TEST_F(Eating, TheParkedButtonsBannerAndBiteTemplateAreOutOfSightOnEveryScreenUntilTheyCome) {
    struct Screen {
        int width, height;
    };
    const std::vector<std::string> buttons = {"HomeBtn", "RateBtn", "ReplayBtn", "EatAgainPicture"};
    for (Screen s : {Screen{1280, 720}, Screen{1024, 768}, Screen{1680, 720}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        serve();
        StageSight sight(*game, s.width, s.height);
        game->frames(2);
        for (auto& name : buttons) EXPECT_FALSE(sight.shows(name)) << name;
        EXPECT_FALSE(sight.shows("BannerPicture"));
        EXPECT_FALSE(sight.shows("BiteCrumbs"));
        game->until(entered + 1.0);
        EXPECT_TRUE(sight.shows("BannerPicture"));
        greeted();
        game->seconds(0.3);
        EXPECT_FALSE(sight.shows("BannerPicture"));
        eatTen();
        game->seconds(1.5);
        for (auto& name : buttons) EXPECT_TRUE(sight.shows(name)) << name;
    }
    // The eat-again disc hangs 1.45 below its button's resting point above the stage's top edge,
    // so all of it, 1.3 across, is inside the stage.
    float disc = obj("EatAgain").position().y - 1.45f;
    EXPECT_LT(disc + 0.65f, Camera::kStageHalfHeight);
    EXPECT_GT(disc - 0.65f, -Camera::kStageHalfHeight);
}
