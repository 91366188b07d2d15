#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/ScheduledShot.h"
#include "frontends/sdl/pictures/UpcomingScene.h"
#include "frontends/sdl/window/EventTranslator.h"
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

    // The loop's parts, for a host that calls one frame at a time itself (a browser page):
    // start(), then frame() until it says Stop, then finish() for what run() returns. run() is
    // these and the pacing between frames.
    enum class Frame {
        Drawn,
        Hidden,  // out of sight: nothing stepped or drawn; wait for an event before the next
        Stop,
    };
    void start(const Options& options);
    Frame frame();
    int finish();

  private:
    void fitCamera();
    void fitInput();
    bool screenshot(const std::string& file);
    void givePointerBack();

    Engine& engine_;
    GameWindow& window_;
    StageRenderer& stage_;
    Stats stats_;
    UpcomingScene upcoming_;

    // The loop's state from one frame to the next.
    Options options_;
    size_t nextShot_ = 0;
    int status_ = 0;
    std::unique_ptr<FrameStats> frames_;
    std::unique_ptr<EventTranslator> events_;
    bool cursorShown_ = true;
    std::uint64_t last_ = 0;
    std::uint64_t frameStart_ = 0;
    std::uint64_t lateSince_ = 0;  // when work between frames ran past the next frame's start
    bool pausedInBackground_ = false;
    bool pointerTaken_ = false;
};

}  // namespace cake
