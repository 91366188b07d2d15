#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/base/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TimedRoutine.h"
#include "engine/core/Wait.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/tween/TweenRequest.h"

namespace cake {

class ScriptHost;
class StoredSettings;
class Log;
class Links;
class Random;
class TweenSystem;
class Input;
class Camera;
class AudioOutput;
class SharedState;
class SpriteAnimator;
struct BuildSettings;
class GalleryStore;
class Trace;

// A prop or setting a step needs is not there. The dispatcher that called the step catches it,
// logs it once as a fault of the scene, and the rest of that step does not run.
class MissingObject : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The base of every game script. The hooks are called by the engine; the protected helpers are
// the one facade through which a script reaches the scene, time and the outside world.
class Script : public Component {
  public:
    // Creation step: once, when the object is first active in the scene.
    virtual void awake() {}
    // Enabling step: each time the object becomes active (and the script enabled).
    virtual void onEnable() {}
    virtual void onDisable() {}
    // Start step: once, before the script's first per-frame step.
    virtual void start() {}
    virtual void update() {}
    // Touch steps for touches on this object's collider.
    virtual void onTouchDown() {}
    virtual void onTouchDrag() {}
    virtual void onTouchUp() {}
    // A pointer went down on this user-interface element (its object's collider was the one hit).
    virtual void onPointerDown() {}

    void setEnabled(bool enabled) override;

    Script() = default;
    // A copy (of a live object's script) is a new script with the same field values: it is
    // attached, awoken and started afresh, and owns no routines of the original.
    Script(const Script& other) : Component(other) {}

    // Engine bookkeeping.
    // Joining a scene also binds the objects the class table declares.
    void attachHost(ScriptHost* host);
    ScriptHost& host() const { return *host_; }
    bool awoken = false;
    bool started = false;
    bool startQueued = false;

  protected:
    Scene& scene() const;
    SceneObject* find(std::string_view name) const;
    // The active object of that name, or the handler stops here.
    SceneObject& require(std::string_view name) const;
    // A field that must be set in the scene (and whose object still exists), or the handler
    // stops here.
    SceneObject& require(const ObjectRef& field, std::string_view fieldName) const;
    // A component the object must have, or the handler stops here.
    template <class T>
    T& require(SceneObject& object) const {
        if (auto* c = object.get<T>()) return *c;
        throw MissingObject("\"" + object.name() + "\" has no " + std::string(T::classInfo().name));
    }

    RoutineHandle startRoutine(TimedRoutine routine);
    RoutineHandle startRoutine(std::string_view name);
    void stopAllRoutines();
    // Waits on the game for a routine, polled in the timer stage (so from the frame after the
    // end): `co_await tweenEnds(prop, TweenKind::Move)` until no tween of that kind runs or waits
    // on the object (or the object is gone); `co_await animationEnds(animator)` until its clip
    // has stopped playing (or the animator is gone). To go on in the very frame and stage of the
    // end, await tween() and clipEnds() below.
    Wait tweenEnds(SceneObject& object, TweenKind kind) const;
    Wait animationEnds(SpriteAnimator& animator) const;
    // Runs the request now (as tweens().run does) and gives its end to `co_await`: the routine
    // goes on inside the tween stage of the frame the request completes, just where its
    // completion handler runs. If it never completes (it loops, is replaced or stopped, or its
    // object is gone), the wait ends in the next timer stage after it is dropped.
    Wait tween(SceneObject& object, TweenRequest request) const;
    // The end of the clip the animator plays now, to `co_await`: the routine goes on inside the
    // simulation stage of the frame the clip reaches its end, right after the animator's
    // completion handler. At once if it plays none; a clip stopped or replaced ends the wait in
    // the next timer stage; a looping clip never ends it.
    Wait clipEnds(SpriteAnimator& animator) const;
    // DelayedCall: the handler of that name on this script, after a delay of game time.
    void invoke(std::string_view handler, double delaySeconds);
    void sendMessage(SceneObject& target, std::string_view message, std::optional<int> arg = {});

    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    int loadedBuildIndex() const;
    void keepAcrossLoads(SceneObject& object);
    void destroy(SceneObject& object);
    SceneObject& instantiate(SceneObject& original, Vec3 position);

    const Clock& clock() const;
    float deltaTime() const;
    void setTimeScale(float scale);

    // The running game's shared state, where the game keeps its own kinds of it.
    SharedState& state() const;
    // The child's try did not work (a prop let go short of its target): the idle hand shows the
    // way again as soon as the step waits, not only after a quiet spell.
    void hintAgainSoon() const;
    StoredSettings& settings() const;
    Log& log() const;
    Links& links() const;
    Random& random() const;
    AudioOutput& audio() const;
    const BuildSettings& build() const;
    GalleryStore& gallery() const;
    Trace& trace() const;
    void quit() const;
    TweenSystem& tweens() const;
    Input& input() const;
    const Camera& camera() const;
    // Where the primary pointer is, in world units at depth 0, through the main camera.
    Vec3 pointerWorld() const;

    // Wraps a step that runs later from outside this script (a tween's completion): it then runs
    // only if this script is still there.
    std::function<void()> whileAlive(std::function<void()> step) const;

  private:
    ScriptHost* host_ = nullptr;
    std::shared_ptr<char> alive_ = std::make_shared<char>(1);  // gone with the script
};

}  // namespace cake
