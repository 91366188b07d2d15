#pragma once

#include <optional>
#include <string>

#include "engine/base/Vec3.h"
#include "engine/input/Input.h"
#include "robot/Gesture.h"

namespace cake {

class Engine;

// The demo robot. It plays the game the way a child would, with one finger and nothing else:
// between frames it asks the loaded scene's guide what to do next, and plays that gesture as
// pointer input (down, a glide of moves, a hold, up). It never calls a handler and never reads a
// clock of the game's, so it keeps working when a scene's timings change. The same robot runs in
// the window and headless, from whatever scene the game starts in.
class Autoplay {
  public:
    // How long the robot waits, in game seconds: after a scene comes in, after each gesture, and
    // between two looks while the guide says "wait".
    static constexpr double kSettle = 0.5;
    static constexpr double kBetween = 0.6;
    static constexpr double kPoll = 0.25;

    Autoplay(Engine& engine, SceneGuides guides);

    // Called just before each step of the engine: queues the finger's events for that step.
    void beforeFrame();

    bool fingerDown() const { return down_; }
    const std::optional<Gesture>& gesture() const { return gesture_; }

  private:
    void begin(Gesture gesture, double now);
    void advance(double now);
    void finger(Input::Phase phase, Vec3 world);

    Engine& engine_;
    SceneGuides guides_;
    std::optional<Gesture> gesture_;
    double started_ = 0;
    double nextLook_ = 0;
    bool down_ = false;
    Vec3 at_;  // where the finger is
    // The scene the robot last looked at.
    std::string sceneName_;
    int sceneIndex_ = -1;
};

}  // namespace cake
