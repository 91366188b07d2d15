/*
 * Turns the pointer events of a frame into touch steps and button messages for one scene object.
 * run() folds the events into press(), hold() and release(); press() picks the object with
 * hitTest() and keeps it in touched_, along with the scroll view to drag and the toolkit buttons
 * that were pressed. Scripts and messages can destroy or switch off that object at any point, so
 * touchAlive() is asked again between the calls. The kept pointers stay valid because
 * componentRemoving() drops them when a component goes.
 */
#include "platform/input/TouchRouter.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <optional>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/script/Script.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ToolkitButton.h"
#include "platform/ui/UiButton.h"

namespace cake {

namespace {

// The first renderer found in this order decides. With the default orders a sprite (0) lies under
// a text (50), and that under a user-interface picture (100); an object with none of them counts
// as 0.
int sortingOrderOf(const SceneObject& o) {
    if (auto* r = o.get<SpriteRenderer>()) return r->sortingOrder;
    if (auto* u = o.get<UiImage>()) return u->sortingOrder;
    if (auto* t = o.get<TextMesh>()) return t->sortingOrder;
    return 0;
}

// Steps from `inner` up to `outer` (0: the same object), or -1 when `outer` is not above it.
int levelsUp(const SceneObject& inner, const SceneObject& outer) {
    int n = 0;
    for (const SceneObject* p = &inner; p; p = p->parent(), ++n)
        if (p == &outer) return n;
    return -1;
}

bool usable(const SceneObject& o) { return !o.destroyed() && o.activeInHierarchy(); }

}  // namespace

// The sorting order decides first and depth only breaks ties, the smaller one winning: order 5 at
// depth 9 beats order 0 at depth 1. Null when nothing is hit.
SceneObject* TouchRouter::hitTest(const Scene& scene, Vec2 world) {
    std::vector<SceneObject*> objects;
    std::vector<const ScrollView*> views;
    scene.forEachObject([&](SceneObject& o) {
        if (!usable(o)) return;
        objects.push_back(&o);
        for (auto* v : o.getAll<ScrollView>()) views.push_back(v);
    });
    // An object at or below a view's content cannot be hit where the view does not show it, even
    // if its collider is there. Views on unusable objects were not collected, so they clip
    // nothing.
    auto clippedAway = [&](const SceneObject& o) {
        for (auto* v : views)
            if (v->content && levelsUp(o, *v->content) >= 0 && !v->inView(world)) return true;
        return false;
    };

    SceneObject* best = nullptr;
    int bestOrder = 0;
    float bestDepth = 0;
    for (auto* o : objects) {
        bool hit = false;
        float depth = std::numeric_limits<float>::infinity();
        for (auto* c : o->getAll<Collider>()) {
            if (!c->enabled() || !c->containsPoint(world)) continue;
            hit = true;
            // Of several colliders under the point, the smallest depth stands for the object.
            depth = std::min(depth, c->depth());
        }
        if (!hit || clippedAway(*o)) continue;
        int order = sortingOrderOf(*o);
        // Ties go to the later object in scene order, the one drawn on top.
        if (!best || order > bestOrder || (order == bestOrder && depth <= bestDepth)) {
            best = o;
            bestOrder = order;
            bestDepth = depth;
        }
    }
    return best;
}

void TouchRouter::run(Engine& engine) {
    Input& input = engine.input();
    const Camera& camera = engine.camera();
    auto toWorld = [&](Vec2 screen) {
        Vec3 w = camera.screenToWorld({screen.x, screen.y, 0});
        return Vec2{w.x, w.y};
    };
    // The same folding as Input's own, so that a press here is exactly a pointerDown() there.
    bool inputHeld = inputHeld_;
    bool stepped = false;  // the down and the release frames get no drag step
    const auto events = input.frameEvents();
    for (const auto& e : events) {
        // A Down while already held, or an Up while not held, changes nothing. A tap with both
        // events in one frame gets its press and its release here, in that order.
        if (e.phase == Input::Phase::Down && !inputHeld) {
            inputHeld = true;
            held_ = true;
            stepped = true;
            press(engine, toWorld(e.screen));
        } else if (e.phase == Input::Phase::Up && inputHeld) {
            inputHeld = false;
            if (held_) {
                held_ = false;
                stepped = true;
                release(engine, toWorld(e.screen), false);
            }
        }
    }
    // Taken from Input, not from the folded value: a press whose Down was not among the events
    // leaves inputHeld_ true and held_ false, so its Up releases nothing.
    inputHeld_ = input.pointerHeld();
    if (held_ && !inputHeld_) {
        // The release never reached us: someone in front (a modal overlay) took it.
        held_ = false;
        stepped = true;
        release(engine, toWorld(input.pointerScreen()), true);
    }
    // Runs in each later frame of the touch, even if the pointer has not moved.
    if (held_ && !stepped) hold(engine, toWorld(input.pointerScreen()));
}

// Asking also lets go: once the object is found unusable the touch is over, and switching it on
// again does not bring it back. scroll_ is left alone, so a drag goes on without the object.
bool TouchRouter::touchAlive() {
    if (touched_ && !usable(*touched_)) endTouch();
    return touched_ != nullptr;
}

void TouchRouter::endTouch() {
    touched_ = nullptr;
    pressed_.clear();
}

// False means the touch ended, be it before, during or after the last hook, and the caller must
// then stop.
bool TouchRouter::deliver(Engine& engine, const char* step, void (Script::*hook)()) {
    if (!touchAlive()) return false;
    SceneObject* object = touched_;
    for (Script* s : object->getAll<Script>()) {
        if (!touchAlive() || touched_ != object) return false;
        // A hook that ran earlier in this loop may have removed or disabled this script.
        if (s->removed() || !s->enabled()) continue;
        engine.guarded(*s, step, [&] { (s->*hook)(); });
    }
    return touchAlive();
}

void TouchRouter::press(Engine& engine, Vec2 world) {
    endTouch();
    scroll_ = nullptr;
    touched_ = hitTest(engine.scene(), world);
    if (!touched_) return;
    SceneObject* object = touched_;

    // A view's distance is the smaller of the steps up to its own object and to its content, so
    // the innermost view wins. Three levels below the view and one below its content gives a = 3,
    // b = 1 and levels = 1; an outer view at 5 then loses. On a tie the first one found stays.
    int nearest = INT_MAX;
    engine.scene().forEachObject([&](SceneObject& o) {
        if (!usable(o)) return;
        for (auto* v : o.getAll<ScrollView>()) {
            int a = levelsUp(*object, o);
            int b = v->content ? levelsUp(*object, *v->content) : -1;
            int levels = a < 0 ? b : (b < 0 ? a : std::min(a, b));
            if (levels >= 0 && levels < nearest) {
                nearest = levels;
                scroll_ = v;
            }
        }
    });
    // Before the touch steps, so that the drag has begun even if one of them ends the touch.
    if (scroll_) scroll_->beginDrag(world);

    if (!deliver(engine, "touch-down step", &Script::onTouchDown)) return;
    if (!deliver(engine, "pointer-down step", &Script::onPointerDown)) return;
    for (auto* b : object->getAll<ToolkitButton>()) {
        if (!touchAlive()) return;
        if (b->removed() || !b->enabled()) continue;
        // Recorded before the message goes out: if the action removes this button,
        // componentRemoving() can still take it off the list. Added afterwards, the pointer could
        // outlive the button.
        pressed_.push_back(b);
        engine.sendMessage(b->targetObject(), b->actionDown(), std::nullopt);
    }
    for (auto* u : object->getAll<UiButton>()) {
        if (!touchAlive()) return;
        if (u->removed() || !u->accepts()) continue;
        // A UiButton gets its click at the press, while a ToolkitButton's up action waits for the
        // release.
        engine.sendMessage(u->targetObject(), u->onClick, std::nullopt);
    }
}

void TouchRouter::hold(Engine& engine, Vec2 world) {
    if (scroll_) scroll_->dragTo(world, engine.clock().deltaTime);
    deliver(engine, "touch-drag step", &Script::onTouchDrag);
}

void TouchRouter::release(Engine& engine, Vec2 world, bool cancelled) {
    // The drag ends even when the touched object is already gone.
    if (scroll_) scroll_->endDrag();
    scroll_ = nullptr;
    if (!touchAlive()) return;
    SceneObject* object = touched_;
    // Where the finger lifted, before the up steps move anything about.
    bool overSameObject = !cancelled && hitTest(engine.scene(), world) == object;
    if (!deliver(engine, "touch-up step", &Script::onTouchUp)) return;
    if (overSameObject) {
        // A copy, because an up action may remove buttons or end the touch, and both change
        // pressed_ during the loop.
        auto buttons = pressed_;
        for (auto* b : buttons) {
            if (!touchAlive()) return;
            // Still pressed means still there: a removed button has left pressed_.
            if (std::find(pressed_.begin(), pressed_.end(), b) == pressed_.end() || !b->enabled()) continue;
            std::optional<int> arg;
            // Item number 0 means no argument: 3 is sent as 3, while 0 sends the message without
            // one.
            if (b->itemNumber != 0) arg = b->itemNumber;
            engine.sendMessage(b->targetObject(), b->actionUp(), arg);
        }
    }
    endTouch();
}

void TouchRouter::componentRemoving(Component& component) {
    if (&component == scroll_) scroll_ = nullptr;
    std::erase_if(pressed_, [&](ToolkitButton* b) { return b == &component; });
    if (!touched_ || &component.object() != touched_) return;
    if (touched_->destroyed()) {
        endTouch();
        return;
    }
    // An object stripped of everything can be freed without anyone telling us; let go of it now.
    bool anyLeft = false;
    // The component being removed may still be in the list, so it is left out of the count, as are
    // those already marked removed.
    for (auto& c : touched_->components())
        anyLeft = anyLeft || (c.get() != &component && !c->removed());
    if (!anyLeft) endTouch();
}

}  // namespace cake
