#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/GameGuides.h"
#include "input/TouchLog.h"
#include "platform/core/Scene.h"
#include "platform/robot/Autoplay.h"
#include "support/RunGame.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

std::string scene(const std::string& objects) {
    return R"({"objects": [)" + objects + "]}";
}

// Steps the game with the robot at the controls, `dt` a frame, until `done` or `limit` game
// seconds.
template <class Done>
void drive(TestGame& game, Autoplay& robot, Done done, double limit = 120, double dt = 1.0 / 60.0) {
    while (!done() && game.clock().time < limit) {
        robot.beforeFrame();
        game.engine().step(dt);
    }
}

std::vector<std::string> withPrefix(const std::vector<std::string>& lines,
                                    const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

struct RobotRoom {
    RobotRoom()
        : folder(Scenes{
              {"A",
               scene(
                   R"({"name": "Prop", "components": [{"type": "BoxCollider2D"}, {"type": "TouchLog"}]})")},
              {"B", scene(R"({"name": "Other"})")}}),
          game({folder.assets()}) {
        game.runtime().registry().add(TouchLog::classInfo());
        EXPECT_TRUE(game.begin());
    }
    SceneFolder folder;
    TestGame game;
};

}  // namespace

TEST(Autoplay, PlaysTheGuidesGesturesThroughPointerInputOnlyAndLogsEach) {
    RobotRoom room;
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
    drive(
        room.game, robot, [&] { return asked >= 4; }, 10);
    EXPECT_EQ(withPrefix(room.game.infoLines(), "autoplay: "),
              (std::vector<std::string>{"autoplay: move the prop", "autoplay: tap where it went"}));
    auto touches = withPrefix(room.game.infoLines(), "Prop:");
    ASSERT_GE(touches.size(), 4u);
    EXPECT_EQ(touches.front(), "Prop:down");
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
        return std::optional{Gesture::drag({0, 0, 0}, {1, 0, 0}, "hold on", 0.2, 30)};
    };
    Autoplay robot(room.game.engine(), guides);
    drive(
        room.game, robot, [&] { return robot.fingerDown() && room.game.clock().time > 1.5; }, 5);
    ASSERT_TRUE(robot.fingerDown());
    room.game.engine().requestLoad("B");
    drive(
        room.game, robot, [&] { return !robot.fingerDown(); }, 3);
    EXPECT_FALSE(robot.fingerDown());
    room.game.frames(1);
    EXPECT_FALSE(room.game.engine().input().pointerHeld());
}

// The whole batter scene by touch, at three frame rates: the robot watches the scene, not a clock.
TEST(Autoplay, PoursMixesAndGoesOnToTheOvenAtAnyFrameRate) {
    for (double fps : {60.0, 30.0, 144.0}) {
        SCOPED_TRACE(fps);
        TestGame game;
        ASSERT_TRUE(game.begin("Scene1"));
        Autoplay robot(game.engine(), gameGuides());
        drive(
            game, robot, [&] { return game.scenesLoaded().size() > 1; }, 120, 1.0 / fps);
        EXPECT_EQ(game.scenesLoaded(), (std::vector<std::string>{"Scene1", "Scene2"}));
        EXPECT_EQ(game.errorLines(), std::vector<std::string>{});
        EXPECT_EQ(withPrefix(game.infoLines(), "autoplay: "),
                  (std::vector<std::string>{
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
    drive(
        game, robot, [&] { return game.scenesLoaded().size() > 2; }, 30);
    EXPECT_EQ(game.scenesLoaded(), (std::vector<std::string>{"Splash", "MainMenu", "Scene1"}));
    EXPECT_TRUE(game.events("link").empty());
    EXPECT_TRUE(game.events("gate").empty());
    EXPECT_EQ(withPrefix(game.infoLines(), "autoplay: "),
              std::vector<std::string>{"autoplay: tap play"});
}

// What CI runs: the real binary, headless, from the batter scene.
TEST(Autoplay, HeadlessFromTheBatterSceneReachesTheOvenWithoutAnErrorLine) {
    TempDir dir;
    auto run =
        runGame({"--headless", "--autoplay", "--scene", "Scene1", "--seconds", "60", "--trace",
                 (dir / "t.jsonl").string(), "--settings", (dir / "s.json").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> scenes;
    for (auto& e : readTrace(dir / "t.jsonl")) {
        if (e["event"] == "scene") scenes.push_back(e["name"]);
        if (e["event"] == "log") {
            EXPECT_NE(e["level"], "error") << e.dump();
        }
    }
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "Scene2"), scenes.end());
}
