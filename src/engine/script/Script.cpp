/*
 * Carries a script's requests to the ScriptHost it was attached to, which gives access to the
 * scene, clock, tweens and services. Apart from setEnabled(), the helpers that use the host do not
 * test for it, so attachHost() has to come first. Waits come in two kinds: tweenEnds() and
 * animationEnds() poll a condition, while tween() and clipEnds() hand out a signal that a
 * completion callback fires.
 */
#include "engine/script/Script.h"

#include "engine/anim/SpriteAnimator.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/SharedState.h"
#include "engine/input/Input.h"
#include "engine/script/IdleHintCue.h"
#include "engine/script/ScriptHost.h"
#include "engine/services/Quit.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenSystem.h"

namespace cake {

// Each script instance binds its declared objects to itself, so a copy needs its own call: the
// copy constructor leaves host_ null.
void Script::attachHost(ScriptHost* host) {
    host_ = host;
    for (auto& use : classInfo().uses) use.bind(*this);
}

// Setting the same value again does nothing, so the host hears of real changes only. The component
// is changed first, so enabled() already gives the new value when the host is told. Without a host
// just the flag changes.
void Script::setEnabled(bool enabled) {
    if (enabled == this->enabled()) return;
    Component::setEnabled(enabled);
    if (host_) host_->scriptEnabledChanged(*this, enabled);
}

Scene& Script::scene() const {
    return host_->scene();
}

SceneObject* Script::find(std::string_view name) const {
    return host_->scene().find(name);
}

SceneObject& Script::require(std::string_view name) const {
    if (auto* o = find(name)) return *o;
    throw MissingObject("no active object \"" + std::string(name) + "\"");
}

SceneObject& Script::require(const ObjectRef& field, std::string_view fieldName) const {
    if (auto* object = field.get()) return *object;
    throw MissingObject("setting \"" + std::string(fieldName) + "\" is not set");
}

RoutineHandle Script::startRoutine(TimedRoutine routine) {
    return host_->startRoutine(*this, std::move(routine));
}

RoutineHandle Script::startRoutine(std::string_view name) {
    return host_->startRoutine(*this, name);
}

Wait Script::tweenEnds(SceneObject& object, TweenKind kind) const {
    // The object is held through an ObjectRef and looked up at each poll, because it may be
    // destroyed while the routine waits. The null test has to come before isBusy(), which needs a
    // live object.
    return waitUntil([ref = ObjectRef(object), kind, &tweens = host_->tweens()] {
        auto* o = ref.get();
        return !o || !tweens.isBusy(*o, kind);
    });
}

Wait Script::animationEnds(SpriteAnimator& animator) const {
    return waitUntil([ref = ObjectRef(animator.object()), which = &animator] {
        auto* o = ref.get();
        if (!o) return true;
        // Compared, never followed: the animator may have been taken off in the meantime.
        for (auto* a : o->getAll<SpriteAnimator>())
            if (a == which) return !a->isPlaying();
        // The object is still there but no longer carries this animator, which counts as ended;
        // otherwise the routine would wait for ever.
        return true;
    });
}

Wait Script::tween(SceneObject& object, TweenRequest request) const {
    auto [ends, fired] = Wait::signal();
    // The caller's handler is moved into the wrapper that replaces it, so it still runs, and runs
    // before the waiting routine goes on.
    request.onComplete = [handler = std::move(request.onComplete), fire = fired] {
        if (handler) {
            try {
                handler();
            } catch (...) {
                // A handler that throws still releases the wait before its exception travels on to
                // the tween system.
                fire();
                throw;
            }
        }
        fire();
    };
    host_->tweens().run(object, std::move(request));
    // ends is a structured binding, which a return statement does not move from by itself.
    return std::move(ends);
}

Wait Script::clipEnds(SpriteAnimator& animator) const {
    auto [ends, fire] = Wait::signal();
    // When nothing is playing, fire is handed to nobody and goes away on return, which leaves the
    // wait nothing to wait for.
    if (animator.isPlaying()) animator.whenClipEnds(fire);
    return std::move(ends);
}

void Script::stopAllRoutines() {
    host_->stopRoutines(*this);
}

void Script::invoke(std::string_view handler, double delaySeconds) {
    host_->invoke(*this, handler, delaySeconds);
}

void Script::sendMessage(SceneObject& target, std::string_view message, std::optional<int> arg) {
    host_->sendMessage(target, message, arg);
}

// The host's true or false answer is dropped, so a script does not learn from this call whether
// the request was accepted.
void Script::loadScene(std::string_view name) {
    host_->requestLoad(name);
}
void Script::loadScene(int buildIndex) {
    host_->requestLoad(buildIndex);
}
int Script::loadedBuildIndex() const {
    return host_->scene().buildIndex();
}
void Script::keepAcrossLoads(SceneObject& object) {
    host_->scene().keepAcrossLoads(object);
}
void Script::destroy(SceneObject& object) {
    host_->scene().destroy(object);
}
SceneObject& Script::instantiate(SceneObject& original, Vec3 position) {
    return host_->instantiate(original, position);
}

const Clock& Script::clock() const {
    return host_->clock();
}
float Script::deltaTime() const {
    return host_->clock().deltaTime;
}
// This writes to the host's own clock, so the scale is not private to the calling script.
void Script::setTimeScale(float scale) {
    host_->mutableClock().timeScale = scale;
}

SharedState& Script::state() const {
    return host_->state();
}
void Script::hintAgainSoon() const {
    state().get<IdleHintCue>().tryFailed = true;
}
StoredSettings& Script::settings() const {
    return host_->services().settings;
}
Log& Script::log() const {
    return host_->services().log;
}
Links& Script::links() const {
    return host_->services().links;
}
Random& Script::random() const {
    return host_->services().random;
}
AudioOutput& Script::audio() const {
    return host_->services().audio;
}
const BuildSettings& Script::build() const {
    return host_->services().build;
}
GalleryStore& Script::gallery() const {
    return host_->services().gallery;
}
Trace& Script::trace() const {
    return host_->services().trace;
}
void Script::quit() const {
    host_->services().quit.request();
}
TweenSystem& Script::tweens() const {
    return host_->tweens();
}
Input& Script::input() const {
    return host_->input();
}
const Camera& Script::camera() const {
    return host_->camera();
}
Vec3 Script::pointerWorld() const {
    return host_->input().pointerWorld(host_->camera());
}

}  // namespace cake

namespace cake {

// The returned step holds a weak token beside the bare pointer. The token is tested first, since
// self may be read only while the script exists; removed() then covers a script that still exists
// but has been taken off. In either case the step is silently skipped.
std::function<void()> Script::whileAlive(std::function<void()> step) const {
    std::weak_ptr<char> token = alive_;
    return [token, self = this, step = std::move(step)] {
        if (token.expired() || self->removed()) return;
        step();
    };
}

}  // namespace cake
