#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/ScheduledShot.h"
#include "frontends/sdl/pictures/UpcomingScene.h"
#include "frontends/sdl/window/FrameStats.h"

namespace cake {

class Engine;
class GameWindow;
class StageRenderer;

// The window's main loop: events, a step of the engine by the real time that passed, then the
// frame painted and presented (in sync with the screen where the renderer can be). A stall (the
// window dragged, the phone busy) counts as at most a tenth of a second, so props never jump.
class WindowRunner {
  public:
    static constexpr double kLongestStep = 0.1;

    struct Options {
        std::optional<double> seconds;  // stop at this game time
        std::optional<long> frames;     // stop after this many frames
        std::vector<ScheduledShot> screenshots;
    };
    struct Stats {
        std::string renderer;
        long frames = 0;
        std::int64_t firstFrameEpochNs = 0;  // wall clock when the first frame was on screen
        // From the end of one frame's pause to its picture handed to the screen (events, step,
        // paint and present), and of that the time in present alone.
        double medianFrameMs = 0, p99FrameMs = 0, worstFrameMs = 0;
        double medianPresentMs = 0;
        double firstFrameMs = 0;  // start-up's share of the first frame, kept out of the above
        std::vector<FrameStats::SceneSummary> scenes;
        long pointerGrabs = 0;  // times the pointer was taken from the desktop or given back
    };

    WindowRunner(Engine& engine, GameWindow& window, StageRenderer& stage)
        : engine_(engine), window_(window), stage_(stage) {}

    // Called before each step, after the window's own events are in (the demo robot).
    std::function<void()> beforeFrame;

    // 0 when the game was closed, 2 when it failed, 3 when a screenshot could not be made.
    int run(const Options& options);
    const Stats& stats() const { return stats_; }

  private:
    void fitCamera();
    bool screenshot(const std::string& file);

    Engine& engine_;
    GameWindow& window_;
    StageRenderer& stage_;
    Stats stats_;
    UpcomingScene upcoming_;
};

}  // namespace cake
