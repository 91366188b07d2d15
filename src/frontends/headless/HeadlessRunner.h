#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/ScheduledShot.h"
#include "frontends/headless/InputScript.h"

namespace cake {

class Engine;

// The game with no window: fixed 60 steps per game second, input from a script, and a look at
// any object at any moment through probes.
class HeadlessRunner {
  public:
    static constexpr double kStep = 1.0 / 60.0;

    struct Probe {
        double t;
        std::string name;
    };
    using Shot = ScheduledShot;
    struct Options {
        double seconds = 10;
        std::vector<Probe> probes;
        std::vector<Shot> screenshots;
        std::optional<InputScript> input;
    };

    explicit HeadlessRunner(Engine& engine) : engine_(engine) {}
    // Draws the current frame into a PNG; set by a front end that can render offscreen.
    std::function<bool(const std::string& file)> renderTo;
    // Called before each frame, after the input script's events are in (the demo robot).
    std::function<void()> beforeFrame;
    // Called after each frame (the offscreen audio writer listens here).
    std::function<void()> afterFrame;
    // Asked before each frame; true ends the run there, as if its time were up.
    std::function<bool()> stopRequested;

    // Returns the process exit code: 0, or non-zero when the game failed.
    int run(const Options& options);

    // A probe's report of one object (looked up among all objects, active or not).
    static void emitProbe(Engine& engine, const std::string& name);

  private:
    Engine& engine_;
};

}  // namespace cake
