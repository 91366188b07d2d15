#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "robot/Autoplay.h"
#include "support/RunGame.h"
#include "support/TestGame.h"

namespace cake::test {

// Steps the game with the robot at the controls, `dt` a frame, until `done` or `limit` game
// seconds.
void driveRobot(TestGame& game, Autoplay& robot, const std::function<bool()>& done,
                double limit = 120, double dt = 1.0 / 60.0);

std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines,
                                           const std::string& prefix);

// What the robot did with one scene in this process, from its first frame until the next scene
// came (or `limit` game seconds passed).
struct RobotPass {
    bool began = false;
    std::vector<std::string> scenesLoaded;
    std::vector<std::string> errorLines;
    std::vector<std::string> said;  // the robot's own "autoplay: ..." lines
};
RobotPass robotPlaysScene(const std::string& scene, double fps, double limit);

// What the real binary did, headless with the robot at the controls, its trace and settings in a
// fresh folder; `args` says the rest: {"--scene", "Scene2", "--seconds", "12"}.
struct HeadlessRobotRun {
    GameRun run;
    std::vector<nlohmann::json> trace;
    std::vector<std::string> scenes;  // in the order they loaded
    std::vector<std::string> errors;  // the texts of the trace's error lines
};
HeadlessRobotRun runRobotHeadless(const std::vector<std::string>& args);

}  // namespace cake::test
