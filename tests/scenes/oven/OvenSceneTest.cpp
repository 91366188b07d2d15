#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/audio/SoundSource.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/ToolkitButton.h"
#include "game/flow/GameManager.h"
#include "game/kitchen/Drag.h"
#include "scenes/EdgeFingers.h"
#include "support/RobotRun.h"
#include "support/SceneTest.h"
#include "support/StageSight.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

constexpr float kHintX = -1.38f, kHintY = 1.15f;
constexpr float kParkX = -5.38f, kParkY = 1.15f;

struct Oven : SceneTest {
    Oven() : SceneTest("Scene2") {}

    ToolkitButton& button() { return *obj("ONBtn").get<ToolkitButton>(); }
    std::string text() { return obj("TextMesh").get<TextMesh>()->text; }
    GameManager& gm() { return GameManager::Instance(game->engine().state()); }
    std::string picture(const std::string& name) { return obj(name).get<SpriteRenderer>()->image; }
    bool draggable() { return obj("Bowl").get<Drag>() != nullptr; }
    bool humming() { return obj("Oven_S").get<SoundSource>()->isPlaying(); }
    int plays(const std::string& name) { return count("sound", name); }

    void ready() { game->until(1.3); }
    void tapButton() { game->tapObject("ONBtn"); }
    // A finger on the bowl, up into the oven in a few steps, and off.
    void carryBowlIn() {
        Vec3 p = obj("Bowl").position();
        game->down(p.x, p.y);
        game->frames(1);
        for (int i = 1; i <= 6; ++i) {
            game->move(p.x, p.y + (1.5f - p.y) * static_cast<float>(i) / 6);
            game->frames(1);
        }
        game->up(p.x, 1.5f);
        game->frames(1);
    }
    // Opens the oven, puts the bowl in and closes it; the game time of the closing frame.
    double closeOven() {
        ready();
        tapButton();
        carryBowlIn();
        game->seconds(0.3);
        tapButton();
        return game->clock().time;
    }
};

}  // namespace

TEST_F(Oven, TheButtonIsReadyAtAbout041SecondsWhileTheBowlOnlyStartsMovingAt081) {
    game->until(0.05);
    EXPECT_FALSE(button().enabled());
    EXPECT_TRUE(at("Indication", kParkX, kParkY));
    game->until(0.39);
    EXPECT_FALSE(button().enabled());
    game->until(0.43);
    EXPECT_TRUE(button().enabled());
    EXPECT_EQ(button().actionUp(), "ONBtn_Func");
    EXPECT_TRUE(at("Indication", kHintX, kHintY));
    EXPECT_NEAR(obj("Bowl").localScale().x, 0.8f, 1e-3);  // shrunk at once, before it moves
    game->until(0.79);
    EXPECT_TRUE(at("Bowl", 0, -5.2f));
    game->until(0.85);
    EXPECT_GT(obj("Bowl").position().y, -5.2f + 0.01f);
    game->until(1.3);
    EXPECT_TRUE(at("Bowl", 0, -2));
}

TEST_F(Oven, TheFirstVisitWritesZeroInItsFirstFrameAndZeroTenWhenTheButtonComes) {
    game->frames(1);
    EXPECT_EQ(text(), "0");  // the shared countdown starts out running with nothing left
    EXPECT_TRUE(gm().timerchek);
    game->until(0.40);
    EXPECT_EQ(text(), "0");
    game->until(0.43);
    EXPECT_EQ(text(), "010");
    EXPECT_EQ(gm().showtim, 10.0f);
    EXPECT_TRUE(gm().timerchek);
}

// Each phase of the oven button, reached as a child reaches it.
TEST_F(Oven, EveryPhaseHasItsButtonStateTapAndHint) {
    struct Phase {
        const char* name;
        std::function<void()> reach;
        bool enabled;
        const char* tap;
        bool hint;      // "Indication" at the button, else parked
        bool dragHint;  // "Indication2" over the bowl, else parked
        const char* oven;
        bool draggable;
        int clicks;  // "BtnSound" so far
    };
    // clang-format off
    const Phase phases[] = {
        {"arriving",                         [&] { game->until(0.2); },                  false, "ONBtn_Func",  false, false, "oven/oven_close", false, 0},
        {"ready",                            [&] { ready(); },                           true,  "ONBtn_Func",  true,  false, "oven/oven_close", false, 0},
        {"oven open",                        [&] { tapButton(); },                       false, "ONBtn_Func",  false, true,  "oven/oven_open",  true,  1},
        {"a tap on the switched-off button", [&] { tapButton(); },                       false, "ONBtn_Func",  false, true,  "oven/oven_open",  true,  1},
        {"bowl in the oven",                 [&] { carryBowlIn(), game->seconds(0.3); }, true,  "OFFBtn_Func", true,  false, "oven/oven_open",  false, 1},
        {"baking",                           [&] { tapButton(); },                       false, "OFFBtn_Func", false, false, "oven/oven_close", false, 2},
        {"baked",                            [&] { game->seconds(5.05); },               true,  "OpenTheOven", true,  false, "oven/oven_close", false, 2},
        {"done",                             [&] { tapButton(), game->seconds(0.6); },   false, "OpenTheOven", false, false, "oven/oven_open",  false, 3},
    };
    // clang-format on
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.name);
        p.reach();
        EXPECT_EQ(button().enabled(), p.enabled);
        EXPECT_EQ(button().actionUp(), p.tap);
        EXPECT_EQ(at("Indication", kHintX, kHintY), p.hint);
        EXPECT_EQ(at("Indication", kParkX, kParkY), !p.hint);
        EXPECT_EQ(!at("Indication2", kParkX, kParkY), p.dragHint);
        EXPECT_EQ(picture("Oven"), p.oven);
        EXPECT_EQ(draggable(), p.draggable);
        EXPECT_EQ(plays("BtnSound"), p.clicks);
        if (std::string(p.name) == "oven open") {
            // The drag hint bobs between the bowl and the oven.
            float y0 = obj("Indication2").position().y;
            game->frames(3);
            float y1 = obj("Indication2").position().y;
            EXPECT_NE(y0, y1);
            EXPECT_NEAR(obj("Indication2").position().x, 0.17f, 0.01f);
            EXPECT_GE(y1, -0.83f);
            EXPECT_LE(y1, 1.19f);
        }
        if (std::string(p.name) == "bowl in the oven") {
            EXPECT_TRUE(at("Bowl", 0.01477483f, 0.4276491f));
            EXPECT_NEAR(obj("Bowl").localScale().x, 0.5f, 1e-3);
            EXPECT_NEAR(obj("Bowl").localScale().y, 0.3f, 1e-3);
        }
        if (std::string(p.name) == "baking") {
            game->frames(2);
            EXPECT_EQ(obj("Bowl").localScale().x, 0.0f);  // gone into the closed oven
            EXPECT_TRUE(humming());
        }
    }
    // The baked cake comes out where the bowl stood, with a ding and a burst, and next slides in.
    EXPECT_EQ(picture("Bowl"), "oven/after_oven");
    EXPECT_TRUE(at("Bowl", 0, -2));
    EXPECT_NEAR(obj("Bowl").localScale().x, 0.8f, 1e-3);
    EXPECT_TRUE(at("NextBtn", 2.391333f, -3.086037f));
    EXPECT_EQ(plays("EndSound"), 1);
    EXPECT_FALSE(humming());
    bool burst = false;
    for (auto& e : game->events("particles"))
        burst = burst || (e["name"] == "EndParticls" && e["action"] == "play");
    EXPECT_TRUE(burst);
}

TEST_F(Oven, PressingTheBowlHidesTheDragHintForGoodAndABowlLetGoShortGoesBackUnderTheOven) {
    ready();
    tapButton();
    game->seconds(0.2);
    ASSERT_FALSE(at("Indication2", kParkX, kParkY));
    Vec3 p = obj("Bowl").position();
    game->tap(p.x, p.y);  // pressed and let go at once
    game->seconds(1);
    EXPECT_TRUE(at("Indication2", kParkX, kParkY));

    game->down(p.x, p.y);
    game->frames(1);
    game->move(4, -1);  // off to the side, nowhere near the oven
    game->frames(2);
    game->up(4, -1);
    game->seconds(0.3);
    // Back on the counter exactly where it came in, not a little below it.
    EXPECT_NEAR(p.x, 0.0f, 1e-3);
    EXPECT_NEAR(p.y, -2.0f, 1e-3);
    EXPECT_TRUE(at("Bowl", p.x, p.y));
    EXPECT_TRUE(draggable());
    EXPECT_TRUE(at("Indication2", kParkX, kParkY));
    EXPECT_FALSE(button().enabled());

    carryBowlIn();  // and again, this time all the way
    EXPECT_TRUE(button().enabled());
    EXPECT_EQ(button().actionUp(), "OFFBtn_Func");
    EXPECT_TRUE(at("Indication2", kParkX, kParkY));
}

TEST_F(Oven, TheCountdownShowsNineForTheFirstSecondAndStopsOnZeroAboutNineSecondsAfterClosing) {
    double closed = closeOven();
    EXPECT_FALSE(gm().timerchek);
    EXPECT_TRUE(humming());
    EXPECT_EQ(obj("TextMesh").get<TextMesh>()->sortingOrder, 20);  // now in front of the oven
    while (game->clock().time < closed + 0.98) {
        ASSERT_EQ(text(), "9") << "at " << game->clock().time - closed << " s";
        game->frames(1);
    }
    game->until(closed + 1.05);
    EXPECT_EQ(text(), "8");
    game->until(closed + 8.9);
    EXPECT_EQ(text(), "1");
    EXPECT_TRUE(humming());
    game->until(closed + 9.1);
    EXPECT_EQ(text(), "0");
    EXPECT_TRUE(gm().timerchek);
    EXPECT_FALSE(humming());
    // The button came back long before, and stays ready.
    EXPECT_TRUE(button().enabled());
    EXPECT_EQ(button().actionUp(), "OpenTheOven");
    game->seconds(2);
    EXPECT_EQ(text(), "0");
}

TEST_F(Oven, OpeningAsSoonAsTheButtonReturnsFreezesTheCountdownWithAboutFiveSecondsLeft) {
    double closed = closeOven();
    while (!button().enabled()) game->frames(1);
    EXPECT_NEAR(game->clock().time - closed, 5.0, 0.05);
    tapButton();
    float left = gm().showtim;
    std::string shown = text();
    EXPECT_NEAR(left, 5.0f, 0.1f);
    EXPECT_TRUE(gm().timerchek);
    EXPECT_FALSE(humming());
    game->seconds(2);
    EXPECT_EQ(gm().showtim, left);
    EXPECT_EQ(text(), shown);
}

// The countdown lives in the shared cooking state, so a visit left through the pause panel while
// the oven bakes hands the running countdown to the next visit, until its button comes.
TEST_F(Oven, AVisitLeftWhileBakingHandsTheRunningCountdownToTheNextUntilTheButtonComes) {
    double closed = closeOven();
    game->seconds(1);
    game->tapObject("Paused_Menu");
    game->seconds(1.2);
    size_t loads = game->events("scene").size();
    game->tapObject("P_Restart");
    while (game->events("scene").size() == loads && game->clock().time < 60) game->frames(1);
    double entered = game->clock().time;
    ASSERT_EQ(game->scenesLoaded(), (std::vector<std::string>{"Scene2", "Scene2"}));
    game->frames(1);
    // The game ran on behind the panel: about 3.2 s of baking since the oven closed.
    EXPECT_FALSE(gm().timerchek);
    EXPECT_NEAR(gm().showtim, 10 - (game->clock().time - closed), 0.05);
    EXPECT_EQ(text(), "6");
    game->until(entered + 0.40);
    EXPECT_EQ(text(), "6");
    game->until(entered + 0.43);
    EXPECT_EQ(text(), "010");
    EXPECT_TRUE(gm().timerchek);
    EXPECT_EQ(gm().showtim, 10.0f);
}

// The region is open, and a bowl as close to an edge as a finger can put it from outside stays
// out while the next point a finger can reach drops it in. (Screen pixels reach world points only
// on a grid, and the marks themselves, 2.82 or 0.29, fall between its points: "exactly on the
// edge" is as close as this comes through the screen.)
TEST_F(Oven, ABowlOnAnEdgeOfTheOvenStaysOutAndAHairInsideGoesIn) {
    struct Edge {
        const char* name;
        bool xAxis;
        float mark;    // the edge
        float other;   // the bowl's other coordinate, well inside
        float inward;  // +1: inside is above the mark, -1: below it
    };
    const Edge edges[] = {
        {"right", true, 2.82f, 1.5f, -1},
        {"left", true, -2.47f, 1.5f, +1},
        {"bottom", false, 0.29f, 0.5f, +1},
        {"top", false, 2.69f, 0.5f, -1},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.name);
        restart();
        ready();
        tapButton();
        Vec3 bowl = obj("Bowl").position();
        EdgeFingers fingers = edgeFingers(game->engine().camera(), e.xAxis,
                                          e.xAxis ? bowl.x : bowl.y, e.mark, e.inward);
        ASSERT_TRUE(fingers.found);
        auto finger = [&](float w) { return e.xAxis ? Vec3{w, e.other, 0} : Vec3{e.other, w, 0}; };

        game->down(bowl.x, bowl.y);
        game->frames(1);
        Vec3 f = finger(fingers.out);
        game->move(f.x, f.y);
        game->frames(2);
        Vec3 p = obj("Bowl").position();
        float v = e.xAxis ? p.x : p.y;
        ASSERT_EQ(v, fingers.landOut);
        EXPECT_LT(std::abs(v - e.mark), 1e-5f);
        EXPECT_TRUE(draggable());
        EXPECT_FALSE(button().enabled());
        EXPECT_EQ(button().actionUp(), "ONBtn_Func");

        f = finger(fingers.in);
        game->move(f.x, f.y);
        game->frames(1);
        EXPECT_FALSE(draggable());
        EXPECT_EQ(button().actionUp(), "OFFBtn_Func");
        game->up(f.x, f.y);
        game->frames(1);
    }
}

TEST_F(Oven, TwoQuickTapsOnNextLoadTheFillingOnceHalfASecondAfterTheFirst) {
    closeOven();
    game->seconds(5.1);
    tapButton();
    game->seconds(0.6);
    game->tapObject("NextBtn");
    double tapped = game->clock().time;
    game->tapObject("NextBtn");
    game->seconds(1);
    ASSERT_EQ(game->scenesLoaded(), (std::vector<std::string>{"Scene2", "Scene3"}));
    EXPECT_NEAR(game->events("scene")[1]["t"].get<double>(), tapped + 0.5, 0.04);
    EXPECT_TRUE(game->errorLines().empty());
}

// Whatever waits for its turn waits out of the child's sight: below the stage or behind the
// fridge. Each moment also has a prop that must show, so the look itself is checked.
TEST_F(Oven, NothingWaitingOutOfViewShows) {
    // clang-format off
    expectSightsOnEveryShape({
        {"first frame", [&] { game->frames(1); }, {"Indication", "Indication2", "Bowl", "NextBtn"}, {"Oven"}},
        {"ready",       [&] { ready(); }, {"Indication2", "NextBtn"}, {"Indication", "Bowl"}},
        {"oven open",   [&] { tapButton(), game->seconds(0.1); }, {"Indication", "NextBtn"}, {"Indication2"}},
        {"bowl in",     [&] { carryBowlIn(), game->seconds(0.3); }, {"Indication2", "NextBtn"}, {"Indication", "Bowl"}},
        {"baking",      [&] { tapButton(), game->seconds(1); }, {"Indication", "Indication2", "Bowl", "NextBtn"}, {"Oven"}},
        {"done",        [&] { game->seconds(4.2), tapButton(), game->seconds(0.6); }, {"Indication", "Indication2"}, {"NextBtn", "Bowl"}},
    });
    // clang-format on
}

// The demo robot, in the game and at three frame rates: it goes by what the scene shows (the
// button lit, the prop at rest), never by a clock.
TEST(OvenRobot, BakesTheCakeAndGoesOnToTheFillingAtAnyFrameRate) {
    for (double fps : {60.0, 30.0, 144.0}) {
        SCOPED_TRACE(fps);
        RobotPass pass = robotPlaysScene("Scene2", fps, 60);
        ASSERT_TRUE(pass.began);
        EXPECT_EQ(pass.scenesLoaded, (std::vector<std::string>{"Scene2", "Scene3"}));
        EXPECT_EQ(pass.errorLines, std::vector<std::string>{});
        EXPECT_EQ(pass.said, (std::vector<std::string>{
                                 "autoplay: open the oven", "autoplay: put the bowl in the oven",
                                 "autoplay: close the oven", "autoplay: take out the cake",
                                 "autoplay: go on to the cream"}));
    }
}

// What CI runs: the real binary, headless, the robot at the controls from this scene.
TEST(OvenRobot, HeadlessFromScene2ReachesTheNextSceneWithoutAnErrorLine) {
    auto r = runRobotHeadless({"--scene", "Scene2", "--seconds", "12"});
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    EXPECT_EQ(r.errors, std::vector<std::string>{});
    // What follows belongs to the next scene; only that it came matters here.
    ASSERT_GE(r.scenes.size(), 2u);
    EXPECT_EQ(r.scenes[0], "Scene2");
    EXPECT_EQ(r.scenes[1], "Scene3");
}
