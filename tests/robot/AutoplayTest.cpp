/*
 * Checks that the robot turns the gestures its guides return into touches the scene receives, and
 * that it lets go when the scene changes. A guide is looked up by scene name and may answer with
 * nothing, which means wait. The first tests script their guides in a two-scene room; the later
 * ones play the real scenes, the last of them through the headless program. driveRobot steps game
 * and robot together until a condition holds or its time limit ends, so the result is checked
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "game/GameGuides.h"
#include "input/TouchLog.h"
#include "robot/Autoplay.h"
#include "support/RobotRun.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

std::string scene(const std::string& objects) {
    return R"({"objects": [)" + objects + "]}";
}

struct RobotRoom {
    RobotRoom()
        : folder(Scenes{
              {"A",
               scene(
                   R"({"name": "Prop", "components": [{"type": "BoxCollider2D"}, {"type": "TouchLog"}]})")},
              {"B", scene(R"({"name": "Other"})")}}),
          game({folder.assets()}) {
        // Has to come before begin, which loads a scene that names TouchLog among its components.
        game.runtime().registry().add(TouchLog::classInfo());
        EXPECT_TRUE(game.begin());
    }
    // Must stay above game: members are initialised in this order, and game is built from
    // folder.assets().
    SceneFolder folder;
    TestGame game;
};

}  // namespace

TEST(Autoplay, PlaysTheGuidesGesturesThroughPointerInputOnlyAndLogsEach) {
    RobotRoom room;
    // Drives the script below: wait, drag, tap, then nothing more. The fourth question is taken as
    // the sign that the tap is over, and ends the run.
    int asked = 0;
    SceneGuides guides;
    guides["A"] = [&](const Scene& s) -> std::optional<Gesture> {
        ++asked;
        if (asked == 1) return std::nullopt;  // "wait": asked again a moment later
        if (asked == 2)
            return Gesture::drag(s.find("Prop")->position(), {2, 1, 0}, "move the prop", 0.5, 0.25);
        if (asked == 3) return Gesture::tap({2, 1, 0}, "tap where it went");
        return std::nullopt;
    };
    Autoplay robot(room.game.engine(), guides);
    driveRobot(
        room.game, robot, [&] { return asked >= 4; }, 10);
    EXPECT_EQ(linesStartingWith(room.game.infoLines(), "autoplay: "),
              (std::vector<std::string>{"autoplay: move the prop", "autoplay: tap where it went"}));
    auto touches = linesStartingWith(room.game.infoLines(), "Prop:");
    ASSERT_GE(touches.size(), 4u);
    EXPECT_EQ(touches.front(), "Prop:down");
    // Only touches before the first lift count: 0.5 s of moving and 0.25 s of holding at 60 frames
    // a second make 45 drags, give or take two.
    auto firstUp = std::find(touches.begin(), touches.end(), "Prop:up");
    ASSERT_NE(firstUp, touches.end());
    // A drag step on every held frame between the press and the lift: 0.75 s of them.
    EXPECT_NEAR(std::count(touches.begin(), firstUp, "Prop:drag"), 45, 2);
    EXPECT_FALSE(robot.fingerDown());
}

TEST(Autoplay, LiftsTheFingerWhenTheSceneChangesUnderIt) {
    RobotRoom room;
    SceneGuides guides;
    guides["A"] = [](const Scene&) {
        // Held for 30 s, far beyond the limits used below, so only the scene change can explain an
        // early lift.
        return std::optional{Gesture::drag({0, 0, 0}, {1, 0, 0}, "hold on", 0.2, 30)};
    };
    Autoplay robot(room.game.engine(), guides);
    driveRobot(
        room.game, robot, [&] { return robot.fingerDown() && room.game.clock().time > 1.5; }, 5);
    ASSERT_TRUE(robot.fingerDown());
    // There is no guide for B, so the robot has no reason to press again there.
    room.game.engine().requestLoad("B");
    driveRobot(
        room.game, robot, [&] { return !robot.fingerDown(); }, 3);
    EXPECT_FALSE(robot.fingerDown());
    // One more frame, then the engine's own input is asked, to show that the lift reached it and
    // is not just the robot's belief.
    room.game.frames(1);
    EXPECT_FALSE(room.game.engine().input().pointerHeld());
}

// The whole batter scene by touch, at three frame rates: the robot watches the scene, not a clock.
TEST(Autoplay, PoursMixesAndGoesOnToTheOvenAtAnyFrameRate) {
    for (double fps : {60.0, 30.0, 144.0}) {
        SCOPED_TRACE(fps);
        RobotPass pass = robotPlaysScene("Scene1", fps, 120);
        ASSERT_TRUE(pass.began);
        EXPECT_EQ(pass.scenesLoaded, (std::vector<std::string>{"Scene1", "Scene2"}));
        EXPECT_EQ(pass.errorLines, std::vector<std::string>{});
        // The whole list is compared, order included, so a pour that needed a second try would
        // fail at that frame rate.
        EXPECT_EQ(pass.said, (std::vector<std::string>{
                                 "autoplay: pour the corn flour", "autoplay: pour the sugar",
                                 "autoplay: pour the baking powder", "autoplay: pour the flour",
                                 "autoplay: pour the milk", "autoplay: crack the egg",
                                 "autoplay: mix the batter", "autoplay: on to the oven"}));
    }
}

TEST(Autoplay, FromTheSplashItTapsPlayAndNeverALink) {
    TestGame game;
    ASSERT_TRUE(game.begin());
    Autoplay robot(game.engine(), gameGuides());
    // Scene1 is the third scene loaded, so the run stops on arrival there.
    driveRobot(
        game, robot, [&] { return game.scenesLoaded().size() > 2; }, 30);
    EXPECT_EQ(game.scenesLoaded(), (std::vector<std::string>{"Splash", "MainMenu", "Scene1"}));
    EXPECT_TRUE(game.events("link").empty());
    EXPECT_TRUE(game.events("gate").empty());
    // One gesture for three scenes: the splash gives way to the menu without a tap.
    EXPECT_EQ(linesStartingWith(game.infoLines(), "autoplay: "),
              std::vector<std::string>{"autoplay: tap play"});
}

// What CI runs: the real binary, headless, from the batter scene.
TEST(Autoplay, HeadlessFromTheBatterSceneReachesTheOvenWithoutAnErrorLine) {
    auto r = runRobotHeadless({"--scene", "Scene1", "--seconds", "60"});
    // Checked first, with the program's error output as the message, because the lists below mean
    // little after a failed run.
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    EXPECT_EQ(r.errors, std::vector<std::string>{});
    // Looks for Scene2 anywhere in the list, as the robot may get further within the 60 seconds.
    EXPECT_NE(std::find(r.scenes.begin(), r.scenes.end(), "Scene2"), r.scenes.end());
}
