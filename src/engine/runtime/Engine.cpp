/*
 * Runs the game one frame at a time: step() takes input, starts, updates, timers, tweens and
 * simulation in a fixed order, then removes destroyed objects and applies a requested load. The
 * scene reports components that come, go or change activation, and those hooks fill the lists the
 * frame loops walk. The loops go by index because the lists may grow under them; a removed
 * component leaves a nullptr in its slot until compactLists() runs. Script steps and handlers are
 * called through guarded(), which turns a standard exception into a logged fault. A failed load
 * sets failure_, after which step() does nothing.
 */
#include "engine/runtime/Engine.h"

#include <algorithm>
#include <map>

#include "engine/audio/AudioOutput.h"
#include "engine/input/TouchRouter.h"
#include "engine/scenefile/DeclaredObjects.h"
#include "engine/script/Script.h"
#include "engine/services/AssetPaths.h"
#include "engine/services/Log.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"

namespace cake {

Engine::Engine(Clock& clock, Services& services, const ClassRegistry& registry,
               SceneCatalogue catalogue)
    : clock_(clock),
      services_(services),
      registry_(registry),
      catalogue_(std::move(catalogue)),
      builder_(registry, services.assets),
      routines_(clock),
      delayed_(clock, [this](Script& owner,
                             const std::string& handler) { callOn(owner, handler, std::nullopt); }),
      frame_{input_, scene_, camera_, clock_, services.trace, *this} {
    // The observer and touch_ must both be in place before the first load, because
    // componentAdded() fills the script and tick lists and passes each component to touch_.
    scene_.setObserver(this);
    scene_.setServices(&services_);
    touch_ = std::make_unique<TouchRouter>();
    routines_.setFaultHandler([this](Script& owner, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reportFault(owner, "routine", e.what());
        }
    });
    tweens_.setFaultHandler([this](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            services_.log.error(std::string("tween completion handler: ") + e.what());
        } catch (...) {
            services_.log.error("tween completion handler: unknown error");
        }
    });
}

Engine::~Engine() {
    // Tear the scene down while the engine can still answer the removal hooks.
    scene_.replaceContents("", -1);
    // Members are destroyed in reverse order, so touch_, routines_ and tweens_ go before scene_.
    // Objects kept by the scene must not report to hooks that use them by then.
    scene_.setObserver(nullptr);
    routines_.stopEverything();
}

bool Engine::begin(std::optional<std::string> sceneName) {
    int index = 0;
    if (sceneName) {
        auto found = catalogue_.indexOf(*sceneName);
        if (!found) {
            failure_ = "no scene named \"" + *sceneName + "\" in the catalogue";
            return false;
        }
        index = *found;
    }
    return loadNow(index);
}

void Engine::step(double realSeconds) {
    if (failure_) return;
    clock_.advance(realSeconds);
    services_.audio.update();
    frame_.realSeconds = realSeconds;
    input_.beginFrame();                  // 1. events
    if (watcher_) watcher_->run(frame_);  // 2. touch routing
    if (overlay_) overlay_->run(frame_);
    touch_->run(frame_);
    runStarts();       // 3. starts
    runUpdates();      // 4. updates
    routines_.step();  // 5. timers
    delayed_.step();
    tweens_.step(clock_.deltaTime);  // 6. tweens
    runTicks(clock_.deltaTime);      // 7. simulation
    // Removals leave nullptr in the lists, so compaction follows them. The load comes last, when
    // no loop is walking the lists and no script step of this frame is still to run.
    scene_.flushDestroyed();         // 8. end of frame
    compactLists();
    applyPendingLoad();
}

// What f did before it threw stays done. The step name serves just to tell where the fault arose.
void Engine::guarded(Script& script, std::string_view step, const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        // A missing prop is a fault of the scene, anything else one of ours; either way the
        // child's game goes on and this step simply ends here.
        reportFault(script, std::string(step), e.what());
    }
}

void Engine::reportFault(const Component& s, const std::string& step, const std::string& message) {
    std::string text =
        std::string(s.typeName()) + " on \"" + s.object().name() + "\", " + step + ": " + message;
    // The whole text is the key, so an update that fails the same way in 300 frames is logged
    // once, while a new message from the same script is logged again. Two objects with the same
    // name and script type share one entry for the same fault.
    if (reportedFaults_.insert(text).second) services_.log.error(text);
}

// --- lifecycle -------------------------------------------------------------------------------

void Engine::componentAdded(Component& c) {
    touch_->componentAdded(c);
    if (c.ticks()) ticking_.push_back(&c);
    if (auto* s = dynamic_cast<Script*>(&c)) {
        // The host comes first, since awake() may already call the engine. On an inactive object
        // awake() waits until activationChanged() reports it active.
        s->attachHost(this);
        scripts_.push_back(s);
        if (s->object().activeInHierarchy()) activateScript(*s);
        return;
    }
    if (c.object().activeInHierarchy()) c.onActivated();
}

// Brings a script to life in order: awake() once, onEnable() at each activation, start() queued
// once. A disabled script on an active object still gets awake(), but the other two wait until it
// is enabled. The flag is set before the call, so an awake() that leads back here does not run
// twice.
void Engine::activateScript(Script& s) {
    if (!s.awoken) {
        s.awoken = true;
        guarded(s, "creation step", [&] { s.awake(); });
    }
    // Tested after awake(), which may itself have removed or disabled the script or deactivated
    // its object.
    if (s.removed() || !s.enabled() || !s.object().activeInHierarchy()) return;
    guarded(s, "enabling step", [&] { s.onEnable(); });
    if (!s.started && !s.startQueued) {
        s.startQueued = true;
        pendingStarts_.push_back(&s);
    }
}

void Engine::activationChanged(SceneObject& object, bool active) {
    // The hooks below may add or remove components of this object, so they run over a list taken
    // beforehand, and each component is checked again just before its turn.
    std::vector<Component*> list;
    for (auto& c : object.components())
        if (!c->removed()) list.push_back(c.get());
    for (auto* c : list) {
        if (c->removed()) continue;
        auto* s = dynamic_cast<Script*>(c);
        if (!s) {
            active ? c->onActivated() : c->onDeactivated();
            continue;
        }
        if (active) {
            activateScript(*s);
        } else {
            // A disabled script is skipped because scriptEnabledChanged() already dealt with its
            // disabling step.
            if (s->awoken && s->enabled()) guarded(*s, "disabling step", [&] { s->onDisable(); });
            // Deactivating an object ends its routines; its delayed calls keep their schedule.
            routines_.stopAll(*s);
        }
    }
}

void Engine::componentRemoving(Component& c) {
    touch_->componentRemoving(c);
    // Taking a script off a live prop (a spent Drag) must not stop the prop's animations.
    auto* s = dynamic_cast<Script*>(&c);
    if (!s) {
        c.onRemoved();
    } else {
        // The disabling step runs for a script taken off a live, active object. It is left out
        // when the object itself is destroyed.
        if (s->awoken && s->enabled() && s->object().activeInHierarchy() &&
            !s->object().destroyed())
            guarded(*s, "disabling step", [&] { s->onDisable(); });
        routines_.stopAll(*s);
        delayed_.cancelAll(*s);
        // Slots are emptied, not erased, because this can happen inside a frame loop: erasing slot
        // 1 while the loop stands at 2 would move slot 3 to 2, and the loop would pass over it.
        std::replace(pendingStarts_.begin(), pendingStarts_.end(), s,
                     static_cast<Script*>(nullptr));
        std::replace(scripts_.begin(), scripts_.end(), s, static_cast<Script*>(nullptr));
    }
    // ticks() has to answer here as it did in componentAdded(), or the pointer would stay in
    // ticking_.
    if (c.ticks())
        std::replace(ticking_.begin(), ticking_.end(), &c, static_cast<Component*>(nullptr));
    listsDirty_ = true;
}

// A destroyed object's tweens go with it; an object merely losing a component keeps moving.
void Engine::objectRemoving(SceneObject& object) {
    tweens_.forget(object);
}

// enabled() must already give the new value, since activateScript() tests it. Disabling a script
// leaves its routines and delayed calls going, whereas deactivating its object stops the routines.
void Engine::scriptEnabledChanged(Script& s, bool enabled) {
    if (!s.object().activeInHierarchy() || s.removed()) return;
    if (enabled)
        activateScript(s);
    else if (s.awoken)
        guarded(s, "disabling step", [&] { s.onDisable(); });
}

// Erasing shifts the slots, so this may run only while no loop is walking these lists.
void Engine::compactLists() {
    if (!listsDirty_) return;
    std::erase(scripts_, nullptr);
    std::erase(ticking_, nullptr);
    std::erase(pendingStarts_, nullptr);
    listsDirty_ = false;
}

void Engine::runStarts() {
    // Starts may create objects whose scripts want starting too: keep going until none are left.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Script* s = pendingStarts_[i];
        if (!s || s->removed()) continue;
        // Disabled or deactivated since it was queued: the script leaves the queue, and
        // activateScript() puts it back when it is next enabled.
        if (!s->enabled() || !s->object().activeInHierarchy()) {
            s->startQueued = false;  // queued again when it is next enabled
            pendingStarts_[i] = nullptr;
            continue;
        }
        // Slot and flags are settled before the call, so a start() that switches its own script
        // off and on does not queue a second start. With started set, the script also gets its
        // first update() in this same frame.
        pendingStarts_[i] = nullptr;
        s->startQueued = false;
        s->started = true;
        guarded(*s, "start step", [s] { s->start(); });
    }
    pendingStarts_.clear();
}

void Engine::runUpdates() {
    // The count is fixed beforehand: a script created by an update is appended beyond it and has
    // its start step in the next frame before its first update.
    size_t count = scripts_.size();
    for (size_t i = 0; i < count; ++i) {
        Script* s = scripts_[i];
        if (!s || !s->started || s->removed() || !s->enabled() || !s->object().activeInHierarchy())
            continue;
        guarded(*s, "per-frame step", [s] { s->update(); });
    }
}

void Engine::runTicks(float dt) {
    // Components added by a tick lie beyond this count and first tick in the next frame.
    size_t count = ticking_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = ticking_[i];
        if (!c || c->removed() || !c->enabled() || !c->object().activeInHierarchy()) continue;
        c->tick(dt);
    }
}

// --- timers and messages ---------------------------------------------------------------------

RoutineHandle Engine::startRoutine(Script& owner, TimedRoutine routine) {
    // enabled() is not asked, so a disabled script on an active object can start routines. The
    // empty handle returned on refusal reports that nothing is running.
    if (!owner.object().activeInHierarchy() || owner.removed()) {
        reportFault(owner, "routine", "cannot start a routine while the object is inactive");
        return {};
    }
    return routines_.start(owner, std::move(routine));
}

// Routines are looked up before handlers here, while callOn() does the reverse, so for a name that
// is both, this starts the routine and a message calls the handler. A plain handler runs at once
// and gives an empty handle, as there is nothing left to stop.
RoutineHandle Engine::startRoutine(Script& owner, std::string_view name) {
    if (owner.removed()) return {};
    const ClassInfo& info = owner.classInfo();
    auto r = info.routines.find(name);
    if (r == info.routines.end()) {
        if (!callOn(owner, name, std::nullopt))
            reportFault(owner, "routine", "no routine \"" + std::string(name) + "\"");
        return {};
    }
    RoutineHandle handle;
    guarded(owner, name,
            [&] { handle = startRoutine(owner, r->second.make(owner, std::nullopt)); });
    return handle;
}

void Engine::stopRoutines(Script& owner) {
    routines_.stopAll(owner);
}

// The name is checked now, so a wrong one is reported at the call and not after the delay.
void Engine::invoke(Script& owner, std::string_view handler, double delaySeconds) {
    if (!owner.classInfo().responds(handler)) {
        reportFault(owner, "delayed call", "no handler \"" + std::string(handler) + "\"");
        return;
    }
    delayed_.add(owner, handler, delaySeconds);
}

// The result says whether the name was found, not whether the call succeeded: a handler that
// throws is logged by guarded() and still gives true.
bool Engine::callOn(Script& s, std::string_view message, std::optional<int> arg) {
    if (s.removed()) return false;
    const ClassInfo& info = s.classInfo();
    if (auto h = info.handlers.find(message); h != info.handlers.end()) {
        guarded(s, message, [&] { h->second.call(s, arg); });
        return true;
    }
    if (auto r = info.routines.find(message); r != info.routines.end()) {
        guarded(s, message, [&] { startRoutine(s, r->second.make(s, arg)); });
        return true;
    }
    return false;
}

bool Engine::touchStep(SceneObject& object, TouchStep step,
                       const std::function<bool()>& stillTouched) {
    struct Hook {
        const char* name;
        void (Script::*run)();
    };
    // Indexed by the value of TouchStep, so the rows must keep the order of its enumerators.
    static constexpr Hook hooks[] = {{"touch-down step", &Script::onTouchDown},
                                     {"pointer-down step", &Script::onPointerDown},
                                     {"touch-drag step", &Script::onTouchDrag},
                                     {"touch-up step", &Script::onTouchUp}};
    const Hook& hook = hooks[static_cast<int>(step)];
    for (Script* s : object.getAll<Script>()) {
        // Asked before each script, as the hook of the one before may have ended the touch or
        // removed the object. The final answer tells the caller whether the touch still stands.
        if (!stillTouched()) return false;
        if (s->removed() || !s->enabled()) continue;
        guarded(*s, hook.name, [&] { (s->*hook.run)(); });
    }
    return stillTouched();
}

bool Engine::sendMessage(SceneObject& target, std::string_view message, std::optional<int> arg) {
    if (message.empty()) return false;
    // Receivers are gathered first, since a handler may change the component list. One removed by
    // an earlier handler is skipped in callOn(), yet the message still counts as received.
    std::vector<Script*> receivers;
    for (auto& c : target.components())
        if (auto* s = dynamic_cast<Script*>(c.get());
            s && !s->removed() && s->classInfo().responds(message))
            receivers.push_back(s);
    for (auto* s : receivers) callOn(*s, message, arg);
    if (receivers.empty())
        services_.log.error("no script on \"" + target.name() + "\" has a handler \"" +
                            std::string(message) + "\"");
    return !receivers.empty();
}

// --- scenes ------------------------------------------------------------------------------------

bool Engine::requestLoad(std::string_view sceneName) {
    // Only the index is noted here; the load itself waits for the end of the frame. Of several
    // requests in a frame the last valid one wins, and a failed one leaves an earlier request
    // standing.
    auto index = catalogue_.indexOf(sceneName);
    if (!index) {
        services_.log.error("no scene named \"" + std::string(sceneName) + "\"; nothing loaded");
        return false;
    }
    pendingLoad_ = *index;
    return true;
}

bool Engine::requestLoad(int buildIndex) {
    if (!catalogue_.at(buildIndex)) {
        services_.log.error("no scene with build index " + std::to_string(buildIndex) +
                            "; nothing loaded");
        return false;
    }
    pendingLoad_ = buildIndex;
    return true;
}

void Engine::applyPendingLoad() {
    if (!pendingLoad_) return;
    int index = *pendingLoad_;
    // Cleared before loading, so a request made by a creation step of the new scene survives and
    // is applied at the end of the next frame.
    pendingLoad_.reset();
    loadNow(index);
}

bool Engine::loadNow(int index) {
    const auto* entry = catalogue_.at(index);
    if (!entry) {
        failure_ = "no scene with build index " + std::to_string(index);
        return false;
    }
    BuiltScene built;
    try {
        // Build the new scene before tearing down the old one, so a broken file leaves no void.
        built = builder_.loadFile(services_.assets.scene(entry->file));
    } catch (const SceneFileError& e) {
        failure_ = e.what();
        services_.log.error(e.what());
        return false;
    }
    // Only the old scene's objects end here, and their tweens, routines and delayed calls with
    // them (each object's removal says so); kept objects go on moving across the load.
    scene_.replaceContents(entry->name, index);
    compactLists();
    // Templates are never in the scene graph: the old scene's go with it.
    templates_ = std::move(built.templates);
    services_.trace.emit("scene", {{"name", entry->name}, {"index", index}});
    // Before any creation step: the scene plays on, and the step that needs the object stops
    // there with a fault of its own.
    for (auto& fault : missingDeclaredObjects(built.roots))
        reportFault(*fault.component, "scene load", fault.message);
    // Adding the roots runs creation steps, and these may call instantiate(), so templates_ must
    // already be those of the new scene. Start steps wait for the next step().
    scene_.addRoots(std::move(built.roots));
    return true;
}

std::vector<std::string> Engine::checkAllScenes() const {
    std::vector<std::string> errors;
    for (auto& e : catalogue_.entries()) {
        try {
            // The built scene is dropped after its checks and never joins scene_. The messages are
            // composed inside the loop because the faults point into its objects. A file that
            // cannot be loaded adds one error, and the check goes on with the next.
            auto built = builder_.loadFile(services_.assets.scene(e.file));
            for (auto& fault : missingDeclaredObjects(built.roots))
                errors.push_back(e.file + ": " + std::string(fault.component->typeName()) +
                                 " on \"" + fault.component->object().name() +
                                 "\", scene load: " + fault.message);
        } catch (const SceneFileError& err) {
            errors.emplace_back(err.what());
        }
    }
    return errors;
}

// A template is recognised by its address; any other object is copied live. The caller always gets
// an object: if building fails, an empty one stands in, named like the rest, so "Egg" gives
// "Egg(Clone)".
SceneObject& Engine::instantiate(SceneObject& original, Vec3 position) {
    const SceneTemplate* source = nullptr;
    for (auto& t : templates_)
        if (t.original.get() == &original) source = &t;
    std::unique_ptr<SceneObject> copy;
    if (source) {
        try {
            copy = builder_.buildCopy(
                *source, [this](const std::string& name) { return scene_.findAny(name); });
        } catch (const SceneFileError& e) {
            services_.log.error(std::string("copy failed: ") + e.what());
        }
    } else {
        copy = copyLive(original);
    }
    if (!copy) copy = std::make_unique<SceneObject>(original.name());
    copy->setName(original.name() + "(Clone)");
    // Name and position are set before the copy joins the scene, because joining runs its creation
    // steps. The copy becomes a root, whatever parent the original has.
    copy->setLocalPosition(position);
    return scene_.addRoot(std::move(copy));
}

namespace {

// The copied tree, built without any component yet, and which object became which.
std::unique_ptr<SceneObject> copyTree(const SceneObject& from,
                                      std::map<const SceneObject*, SceneObject*>& copies) {
    auto to = std::make_unique<SceneObject>(from.name());
    to->setActive(from.activeSelf());
    to->setLocalPosition(from.localPosition());
    to->setLocalRotation(from.localRotation());
    to->setLocalScale(from.localScale());
    copies[&from] = to.get();
    // Destroyed children are left out and get no entry in copies, so a reference to one is not
    // redirected.
    for (auto& child : from.children())
        if (!child->destroyed()) to->addChild(copyTree(*child, copies));
    return to;
}

}  // namespace

// Copies in two passes, objects first and components second, so that each reference has its target
// before it is redirected.
std::unique_ptr<SceneObject> Engine::copyLive(const SceneObject& original) {
    std::map<const SceneObject*, SceneObject*> copies;
    auto copy = copyTree(original, copies);
    ObjectRemap remap = [&copies](SceneObject* o) -> SceneObject* {
        auto it = copies.find(o);
        // With A the parent of B, a field of A that points to B now points to the copy of B, while
        // one that points to an object outside the tree keeps its target.
        return it != copies.end() ? it->second : o;
    };
    // Components are attached before the copy joins the scene, so its creation steps see the
    // whole copy with every field already pointing where it should.
    for (auto& [from, to] : copies) {
        for (auto& c : from->components()) {
            if (c->removed()) continue;
            const ClassInfo& info = c->classInfo();
            // A class without a clone function is logged and left out, and the other components
            // are still copied.
            if (!info.clone) {
                services_.log.error("\"" + from->name() + "\": a " + info.name +
                                    " cannot be copied; the copy has none");
                continue;
            }
            auto fresh = info.clone(*c);
            fresh->onCopied();
            // Only fields that carry a remap function are redirected; this follows cloning because
            // the fresh component starts with the references of the original.
            for (auto& [_, field] : info.fields)
                if (field.remap) field.remap(*fresh, remap);
            to->addComponent(std::move(fresh), info);
        }
    }
    return copy;
}

}  // namespace cake
