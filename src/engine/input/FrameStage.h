#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "engine/base/Clock.h"

namespace cake {

class Camera;
class Component;
class Input;
class Scene;
class SceneObject;
class Trace;

// The touch steps a script may answer, in the order a touch brings them.
enum class TouchStep { Down, PointerDown, Drag, Up };

// What a frame stage may do to the game beyond reading it. The engine answers; a stage never
// sees the engine itself.
class FrameActions {
  public:
    virtual ~FrameActions() = default;
    // Calls the handler (or starts the routine) of that name on every script of the object that
    // has one; false if none had it.
    virtual bool sendMessage(SceneObject& target, std::string_view message,
                             std::optional<int> arg) = 0;
    // Runs one touch step on each live, enabled script of the object in turn, a fault in one
    // ending only its own step. Asks `stillTouched` before each script and once after the last:
    // false as soon as it says the touch is over.
    virtual bool touchStep(SceneObject& object, TouchStep step,
                           const std::function<bool()>& stillTouched) = 0;
};

// Everything a stage of the frame works with. The references hold for the engine's life;
// realSeconds is the wall time of the frame being run, before the time scale (a paused game
// still has a running gate).
struct FrameContext {
    Input& input;
    Scene& scene;
    const Camera& camera;
    const Clock& clock;
    Trace& trace;
    FrameActions& actions;
    double realSeconds = 0;
};

// A stage of its own inside touch routing: the router itself, and a modal overlay before it.
class FrameStage {
  public:
    virtual ~FrameStage() = default;
    virtual void run(FrameContext& frame) = 0;
    // A component joined the scene (with its object, or on its own).
    virtual void componentAdded(Component&) {}
    // A component is going away (removed, or its object destroyed): forget any hold on it.
    virtual void componentRemoving(Component&) {}
};

}  // namespace cake
