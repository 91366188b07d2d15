#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/anim/SpriteAnimator.h"
#include "engine/audio/SoundSource.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "game/kitchen/Drag.h"
#include "scenes/EdgeFingers.h"
#include "support/RobotRun.h"
#include "support/SceneTest.h"
#include "support/StageSight.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

constexpr float kHomeX = -2.384616f, kHomeY = 1.206013f;
constexpr float kOverX = 0.0f, kOverY = 0.5f;  // the bag above the middle of the cake

struct Filling : SceneTest {
    Filling() : SceneTest("Scene3") {}

    SpriteAnimator& cream() { return *obj("CakeCream").get<SpriteAnimator>(); }
    bool sounding() { return obj("FillingSound").get<SoundSource>()->isPlaying(); }
    bool streaming() { return obj("CreamParticls").get<ParticleEmitter>()->isPlaying(); }
    bool draggable() { return obj("CreamBag").get<Drag>() != nullptr; }
    float bagScale() { return obj("CreamBag").localScale().x; }
    double clipLength() { return cream().defaultClipInfo()->length(); }

    void bagHome() { game->until(1.7); }
    // A finger on the bag, straight over the cake; the game time of the first frame over it.
    double pickUpOverTheCake() {
        Vec3 p = obj("CreamBag").position();
        game->down(p.x, p.y);
        game->frames(1);
        game->move(kOverX, kOverY);
        game->frames(1);
        return game->clock().time;
    }
    void moveTo(float x, float y, int frames = 1) {
        game->move(x, y);
        game->frames(frames);
    }
    void letGo(float x, float y) {
        game->up(x, y);
        game->frames(1);
    }
};

}  // namespace

TEST_F(Filling, TheCakeAndThenTheBagSlideIn) {
    game->until(0.78);
    EXPECT_TRUE(at("Cake", 0, -5.6f));
    game->until(1.18);
    EXPECT_GT(obj("Cake").position().y, -5.0f);
    EXPECT_TRUE(at("CreamBag", -8.6f, kHomeY));
    game->until(1.7);
    EXPECT_TRUE(at("Cake", 0, -1.425288f));
    EXPECT_TRUE(at("CreamBag", kHomeX, kHomeY));
    EXPECT_EQ(obj("CakeCream").localScale().x, 0.0f);  // no cream yet
    EXPECT_FALSE(cream().isPlaying());
}

TEST_F(Filling,
       TheCreamGrowsToFullSize04SecondsAfterTheBagFirstReachesTheCakeEvenIfItLeavesAtOnce) {
    bagHome();
    double reached = pickUpOverTheCake();
    EXPECT_NEAR(bagScale(), 0.8f, 0.25f);  // shrinking from the first drag step
    moveTo(-4.5f, kOverY);                 // and off again at once
    EXPECT_TRUE(cream().isPlaying());
    EXPECT_TRUE(cream().isPaused());
    EXPECT_FALSE(streaming());
    EXPECT_FALSE(sounding());
    game->until(reached + 0.38);
    EXPECT_EQ(obj("CakeCream").localScale().x, 0.0f);
    game->until(reached + 0.55);
    EXPECT_NEAR(obj("CakeCream").localScale().x, 1.0f, 1e-3);
    EXPECT_NEAR(obj("CakeCream").localScale().y, 1.0f, 1e-3);
    EXPECT_NEAR(bagScale(), 0.8f, 1e-3);

    letGo(-4.5f, kOverY);  // short of the cake: home, at full size, cream still paused
    game->seconds(0.3);
    EXPECT_TRUE(at("CreamBag", kHomeX, kHomeY));
    EXPECT_NEAR(bagScale(), 1.0f, 1e-3);
    EXPECT_TRUE(draggable());
    EXPECT_TRUE(cream().isPaused());
}

TEST_F(Filling, HoldingTheBagStillOverTheCakeKeepsTheCreamRunningWithoutRestartingAnything) {
    bagHome();
    pickUpOverTheCake();
    double t0 = cream().clipTime();
    for (int f = 0; f < 54; ++f) {  // 0.9 s, shorter than one squish of the sound
        double before = cream().clipTime();
        game->frames(1);
        ASSERT_GT(cream().clipTime(), before);
        ASSERT_TRUE(sounding());
        ASSERT_TRUE(streaming());
    }
    EXPECT_NEAR(cream().clipTime() - t0, 0.9, 0.02);
    EXPECT_EQ(count("sound", "FillingSound"), 1);
    EXPECT_EQ(count("particles", "CreamParticls"), 1);
    EXPECT_EQ(count("particles", "CreamParticls1"), 1);
}

TEST_F(Filling, TheCreamNeedsItsWholeClipSummedOverEveryMomentTheBagSpentOverTheCake) {
    const double length = clipLength();
    ASSERT_GT(length, 1.5);
    bagHome();
    pickUpOverTheCake();
    game->seconds(1.0);
    moveTo(-4.5f, kOverY);  // off the cake: everything pauses where it is
    double paused = cream().clipTime();
    int frame = cream().currentFrame();
    game->seconds(0.7);
    EXPECT_EQ(cream().clipTime(), paused);
    EXPECT_EQ(cream().currentFrame(), frame);
    EXPECT_FALSE(sounding());
    EXPECT_FALSE(streaming());
    letGo(-4.5f, kOverY);
    game->seconds(0.4);

    pickUpOverTheCake();  // back on: on from the same picture
    EXPECT_NEAR(cream().clipTime(), paused + 1.0 / 60, 0.02);
    EXPECT_GE(cream().currentFrame(), frame);
    EXPECT_TRUE(sounding());
    EXPECT_TRUE(streaming());
    double over = 1.0 + 1.0 / 60;
    game->seconds(length - over - 0.1);
    EXPECT_TRUE(draggable()) << "done after only " << length - 0.1 << " s over the cake";
    EXPECT_FALSE(at("NextBtn", 2.391333f, -3.086037f, 0.5f));
    game->seconds(0.2);
    EXPECT_FALSE(draggable());
}

TEST_F(Filling, CreamDoneWhileTheChildStillHoldsTheBagSendsItAwayAtItsHeldSize) {
    bagHome();
    pickUpOverTheCake();
    game->seconds(clipLength() + 0.1);
    ASSERT_FALSE(draggable());
    EXPECT_EQ(obj("CakeCream").get<SpriteRenderer>()->image, "filling/cream_10");
    EXPECT_FALSE(sounding());
    EXPECT_FALSE(streaming());
    EXPECT_EQ(count("sound", "EndSound"), 1);
    EXPECT_EQ(count("particles", "EndParticls"), 1);
    game->seconds(0.8);
    EXPECT_TRUE(at("CreamBag", 5.043327f, 1.671972f));
    EXPECT_NEAR(bagScale(), 0.8f, 1e-3);
    EXPECT_TRUE(at("NextBtn", 2.391333f, -3.086037f));
    letGo(kOverX, kOverY);  // the finger lifts long after: the bag is not called home
    game->seconds(0.5);
    EXPECT_TRUE(at("CreamBag", 5.043327f, 1.671972f));
    EXPECT_NEAR(bagScale(), 0.8f, 1e-3);
}

// As for the oven: a bag as close to an edge of the cake as a finger can put it from outside
// brings no cream, and the next point a finger reaches does.
TEST_F(Filling, ABagOnAnEdgeOfTheCakeBringsNoCreamAndAHairInsideDoes) {
    struct Edge {
        const char* name;
        bool xAxis;
        float mark, other, inward;
    };
    const Edge edges[] = {
        {"left", true, -2.32f, 0.5f, +1},
        {"right", true, 1.82f, 0.5f, -1},
        {"bottom", false, -3.3f, 0.0f, +1},
        {"top", false, 2.0f, 0.0f, -1},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.name);
        restart();
        bagHome();
        Vec3 bag = obj("CreamBag").position();
        EdgeFingers fingers = edgeFingers(game->engine().camera(), e.xAxis, e.xAxis ? bag.x : bag.y,
                                          e.mark, e.inward);
        ASSERT_TRUE(fingers.found);
        auto finger = [&](float w) { return e.xAxis ? Vec3{w, e.other, 0} : Vec3{e.other, w, 0}; };
        game->down(bag.x, bag.y);
        game->frames(1);
        Vec3 f = finger(fingers.out);
        moveTo(f.x, f.y, 3);
        Vec3 p = obj("CreamBag").position();
        ASSERT_EQ(e.xAxis ? p.x : p.y, fingers.landOut);
        EXPECT_LT(std::abs((e.xAxis ? p.x : p.y) - e.mark), 1e-5f);
        EXPECT_FALSE(cream().isPlaying());
        EXPECT_FALSE(sounding());
        EXPECT_EQ(count("particles", "CreamParticls"), 0);
        f = finger(fingers.in);
        moveTo(f.x, f.y);
        EXPECT_TRUE(cream().isPlaying());
        EXPECT_TRUE(sounding());
        letGo(f.x, f.y);
    }
}

TEST_F(Filling, TwoQuickTapsOnNextLoadTheDecoratingOnceHalfASecondAfterTheFirst) {
    bagHome();
    pickUpOverTheCake();
    game->seconds(clipLength() + 0.1);
    letGo(kOverX, kOverY);
    game->seconds(0.6);
    game->tapObject("NextBtn");
    double tapped = game->clock().time;
    game->tapObject("NextBtn");
    game->seconds(1);
    ASSERT_EQ(game->scenesLoaded(), (std::vector<std::string>{"Scene3", "Scene4"}));
    EXPECT_NEAR(game->events("scene")[1]["t"].get<double>(), tapped + 0.5, 0.04);
    EXPECT_EQ(count("sound", "NxtSound"), 2);
    EXPECT_TRUE(game->errorLines().empty());
}

// The cake and the next button wait below the stage, the bag beyond its left edge, and the bag
// leaves behind the cupboard. Each moment also has a prop that must show.
TEST_F(Filling, NothingWaitingOutOfViewShows) {
    // clang-format off
    expectSightsOnEveryShape({
        {"first frame", [&] { game->frames(1); }, {"Cake", "CreamBag", "CakeCream", "NextBtn"}, {"Background"}},
        {"bag at home", [&] { bagHome(); }, {"NextBtn", "CakeCream"}, {"Cake", "CreamBag"}},
        {"creaming",    [&] { pickUpOverTheCake(), game->seconds(0.8); }, {"NextBtn"}, {"CreamBag", "CakeCream"}},
        {"done",        [&] { game->seconds(clipLength()), letGo(kOverX, kOverY), game->seconds(0.8); }, {"CreamBag"}, {"NextBtn", "CakeCream"}},
    });
    // clang-format on
}

// The demo robot, in the game and at three frame rates: it goes by what the scene shows (the
// button lit, the prop at rest), never by a clock.
TEST(FillingRobot, FillsTheCakeAndGoesOnToDecoratingAtAnyFrameRate) {
    for (double fps : {60.0, 30.0, 144.0}) {
        SCOPED_TRACE(fps);
        RobotPass pass = robotPlaysScene("Scene3", fps, 60);
        ASSERT_TRUE(pass.began);
        EXPECT_EQ(pass.scenesLoaded, (std::vector<std::string>{"Scene3", "Scene4"}));
        EXPECT_EQ(pass.errorLines, std::vector<std::string>{});
        EXPECT_EQ(pass.said, (std::vector<std::string>{"autoplay: fill the cake with cream",
                                                       "autoplay: go on to decorating"}));
    }
}

// What CI runs: the real binary, headless, the robot at the controls from this scene.
TEST(FillingRobot, HeadlessFromScene3ReachesTheNextSceneWithoutAnErrorLine) {
    auto r = runRobotHeadless({"--scene", "Scene3", "--seconds", "10"});
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    EXPECT_EQ(r.errors, std::vector<std::string>{});
    // What follows belongs to the next scene; only that it came matters here.
    ASSERT_GE(r.scenes.size(), 2u);
    EXPECT_EQ(r.scenes[0], "Scene3");
    EXPECT_EQ(r.scenes[1], "Scene4");
}

// The cream is done in the very frame its clip shows its last picture, not a frame later: the
// sound stops and the bag is let go before that frame is drawn.
TEST_F(Filling, TheCreamIsDoneInTheFrameItsClipEnds) {
    bagHome();
    pickUpOverTheCake();
    int frames = 0;
    while (cream().isPlaying() && frames < 600) {
        game->frames(1);
        ++frames;
    }
    ASSERT_FALSE(cream().isPlaying());
    EXPECT_FALSE(draggable());
    EXPECT_FALSE(sounding());
    EXPECT_EQ(count("sound", "EndSound"), 1);
}
