#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Clock.h"
#include "engine/base/Vec3.h"
#include "engine/core/TimedRoutine.h"
#include "engine/routine/RoutineHandle.h"

namespace cake {

class Scene;
class SceneObject;
class Script;
struct Services;
class TweenSystem;
class Input;
class Camera;
class SharedState;

// What a script may ask of the engine. The engine implements it; scripts only ever see it
// through the Script base class.
class ScriptHost {
  public:
    virtual ~ScriptHost() = default;
    virtual Scene& scene() = 0;
    virtual const Clock& clock() const = 0;
    virtual Clock& mutableClock() = 0;
    virtual Services& services() = 0;
    virtual TweenSystem& tweens() = 0;
    virtual Input& input() = 0;
    virtual const Camera& camera() const = 0;

    virtual SharedState& state() = 0;

    virtual RoutineHandle startRoutine(Script& owner, TimedRoutine routine) = 0;
    // The routine of that name on the script (a handler of that name is called instead).
    virtual RoutineHandle startRoutine(Script& owner, std::string_view name) = 0;
    virtual void stopRoutines(Script& owner) = 0;
    virtual void invoke(Script& owner, std::string_view handler, double delaySeconds) = 0;
    // Calls the handler (or starts the routine) of that name on every script of the object that
    // has one; false if none had it.
    virtual bool sendMessage(SceneObject& target, std::string_view message,
                             std::optional<int> arg) = 0;
    virtual bool callOn(Script& script, std::string_view message, std::optional<int> arg) = 0;

    virtual bool requestLoad(std::string_view sceneName) = 0;
    virtual bool requestLoad(int buildIndex) = 0;
    virtual int sceneCount() const = 0;

    virtual SceneObject& instantiate(SceneObject& original, Vec3 position) = 0;
    virtual void scriptEnabledChanged(Script& script, bool enabled) = 0;
};

}  // namespace cake
