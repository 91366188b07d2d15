#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObserver.h"
#include "engine/core/SharedState.h"
#include "engine/input/FrameStage.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/routine/DelayedCalls.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scenefile/SceneBuilder.h"
#include "engine/scenefile/SceneCatalogue.h"
#include "engine/script/ScriptHost.h"
#include "engine/tween/TweenSystem.h"

namespace cake {

class Script;
struct Services;

// The frame loop. One step of it, in this order and nowhere else:
//
//   1. events        the front end has queued pointer and key events into Input
//   2. touch routing a watcher first (sees the touches as they came and takes none: the idle
//                    hint), a modal overlay next; then down / drag (every held frame) / up on
//                    colliders, buttons, UI pointer-down. All are frame stages: they see
//                    the frame through a FrameContext, never the engine itself
//   3. starts        pending start steps
//   4. updates       per-frame steps
//   5. timers        routines, then delayed calls
//   6. tweens        (a routine awaiting a tween's end goes on here, where its handler runs)
//   7. simulation    sprite animations, particles, physics (components that tick; a routine
//                    awaiting a clip's end goes on here, right after the clip's handler)
//   8. end of frame  destructions, then a requested scene load
//   9. render        the front end draws the scene (outside step())
class Engine : public SceneObserver, public ScriptHost, public FrameActions {
  public:
    Engine(Clock& clock, Services& services, const ClassRegistry& registry,
           SceneCatalogue catalogue);
    ~Engine() override;

    // Loads the first scene at once (build index 0 unless a name is given). False (with the
    // error in failure()) if it cannot.
    bool begin(std::optional<std::string> sceneName = std::nullopt);
    void step(double realSeconds);

    // A scene file that could not be loaded stops the game; the app reports it and exits.
    const std::optional<std::string>& failure() const { return failure_; }
    // Parses and checks every scene of the catalogue; returns the errors found.
    std::vector<std::string> checkAllScenes() const;

    Scene& scene() override { return scene_; }
    const Scene& scene() const { return scene_; }
    const Clock& clock() const override { return clock_; }
    Clock& mutableClock() override { return clock_; }
    Services& services() override { return services_; }
    TweenSystem& tweens() override { return tweens_; }
    Input& input() override { return input_; }
    // The game's shared state; it lives as long as this engine, across every scene load.
    SharedState& state() override { return state_; }
    const Camera& camera() const override { return camera_; }
    Camera& mutableCamera() { return camera_; }
    const SceneCatalogue& catalogue() const { return catalogue_; }
    const ClassRegistry& registry() const { return registry_; }

    // A modal overlay (the grown-ups' gate) answers input before touch routing sees it.
    void setOverlay(FrameStage* stage) { overlay_ = stage; }
    // A watcher sees each frame's input before the overlay can take it, and must leave it as is.
    void setWatcher(FrameStage* stage) { watcher_ = stage; }
    // What the frame stages work with; it lives as long as the engine.
    FrameContext& frameContext() { return frame_; }

    RoutineHandle startRoutine(Script& owner, TimedRoutine routine) override;
    RoutineHandle startRoutine(Script& owner, std::string_view name) override;
    void stopRoutines(Script& owner) override;
    void invoke(Script& owner, std::string_view handler, double delaySeconds) override;
    bool sendMessage(SceneObject& target, std::string_view message,
                     std::optional<int> arg) override;
    bool callOn(Script& script, std::string_view message, std::optional<int> arg) override;
    bool touchStep(SceneObject& object, TouchStep step,
                   const std::function<bool()>& stillTouched) override;
    bool requestLoad(std::string_view sceneName) override;
    bool requestLoad(int buildIndex) override;
    int sceneCount() const override { return catalogue_.size(); }
    // A copy of a template of the scene file, or of any live object: children, components and
    // scripts with their current values; references into the copied tree go to the copies.
    SceneObject& instantiate(SceneObject& original, Vec3 position) override;
    void scriptEnabledChanged(Script& script, bool enabled) override;

    // Runs a script step, turning a missing prop into one logged fault instead of a crash.
    void guarded(Script& script, std::string_view step, const std::function<void()>& f);

    size_t routineCount() const { return routines_.running(); }
    size_t delayedCallCount() const { return delayed_.pending(); }

    // SceneObserver
    void componentAdded(Component& component) override;
    void componentRemoving(Component& component) override;
    void objectRemoving(SceneObject& object) override;
    void activationChanged(SceneObject& object, bool active) override;

  private:
    void activateScript(Script& s);
    void runStarts();
    void runUpdates();
    void runTicks(float dt);
    void applyPendingLoad();
    bool loadNow(int buildIndex);
    void reportFault(const Component& s, const std::string& step, const std::string& message);
    void compactLists();
    std::unique_ptr<SceneObject> copyLive(const SceneObject& original);

    Clock& clock_;
    Services& services_;
    SharedState state_;
    const ClassRegistry& registry_;
    SceneCatalogue catalogue_;
    SceneBuilder builder_;
    Scene scene_;
    Input input_;
    Camera camera_;
    TweenSystem tweens_;
    RoutineScheduler routines_;
    DelayedCalls delayed_;
    FrameContext frame_;
    std::unique_ptr<FrameStage> touch_;  // the engine's own touch routing
    FrameStage* overlay_ = nullptr;
    FrameStage* watcher_ = nullptr;

    std::vector<Script*> scripts_;     // creation order; nullptr where one was removed
    std::vector<Component*> ticking_;  // components with per-frame simulation
    std::vector<Script*> pendingStarts_;
    std::optional<int> pendingLoad_;
    std::optional<std::string> failure_;
    std::vector<SceneTemplate> templates_;  // the loaded scene's templates, for copies
    std::set<std::string> reportedFaults_;
    bool listsDirty_ = false;
};

}  // namespace cake
