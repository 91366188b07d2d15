/*
 * Lets the robot play in two ways: inside this process, stepping a TestGame frame by frame, or in
 * the real binary, whose trace file is read back and sorted into scenes and errors.
 */
#include "support/RobotRun.h"

#include "game/GameGuides.h"

namespace cake::test {

void driveRobot(TestGame& game, Autoplay& robot, const std::function<bool()>& done, double limit,
                double dt) {
    // The condition is tested before each frame, so nothing is stepped if it already holds. The
    // limit is a reading of the game clock, not a time counted from this call.
    while (!done() && game.clock().time < limit) {
        robot.beforeFrame();
        game.engine().step(dt);
    }
}

std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines,
                                           const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

RobotPass robotPlaysScene(const std::string& scene, double fps, double limit) {
    TestGame::Options options;
    options.idleHint = false;  // as with --autoplay
    TestGame game(options);
    if (!game.begin(scene)) return {};
    Autoplay robot(game.engine(), gameGuides());
    // The scene begun is itself the first entry, so a second one means the robot got through. At
    // 50 fps each step is 0.02 seconds.
    driveRobot(
        game, robot, [&] { return game.scenesLoaded().size() > 1; }, limit, 1.0 / fps);
    return {true, game.scenesLoaded(), game.errorLines(),
            linesStartingWith(game.infoLines(), "autoplay: ")};
}

HeadlessRobotRun runRobotHeadless(const std::vector<std::string>& args) {
    TempDir dir;
    std::vector<std::string> all{"--headless", "--autoplay",
                                 "--trace",    (dir / "t.jsonl").string(),
                                 "--settings", (dir / "s.json").string()};
    all.insert(all.end(), args.begin(), args.end());
    HeadlessRobotRun out;
    out.run = runGame(all);
    // A failed run keeps its exit code and output but leaves trace, scenes and errors empty.
    if (out.run.exitCode != 0) return out;
    out.trace = readTrace(dir / "t.jsonl");
    for (auto& e : out.trace) {
        if (e["event"] == "scene") out.scenes.push_back(e["name"]);
        if (e["event"] == "log" && e["level"] == "error") out.errors.push_back(e["text"]);
    }
    return out;
}

}  // namespace cake::test
