/*
 * Turns the frame's press and release edges into touch steps for one object at a time. run() hands
 * each edge to press() or release(), and a frame without edges to hold(); touched_, pressed_ and
 * scroll_ carry the touch between frames. Handlers run in the middle of these methods and may
 * destroy or deactivate the object, so touchAlive() is asked again after a delivery before the
 * object is used. componentRemoving() keeps the raw pointers in pressed_ and scroll_ from
 * outliving their components.
 */
#include "engine/input/TouchRouter.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <optional>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/ModalCard.h"
#include "engine/ui/PressFeedback.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/ToolkitButton.h"
#include "engine/ui/UiButton.h"

namespace cake {

namespace {

// Steps from `inner` up to `outer` (0: the same object), or -1 when `outer` is not above it.
int levelsUp(const SceneObject& inner, const SceneObject& outer) {
    // Counts parent links: a button whose grandparent is `outer` gives 2.
    int n = 0;
    for (const SceneObject* p = &inner; p; p = p->parent(), ++n)
        if (p == &outer) return n;
    return -1;
}

bool usable(const SceneObject& o) {
    return !o.destroyed() && o.activeInHierarchy();
}

}  // namespace

int TouchRouter::sortingOrderOf(const SceneObject& o) {
    if (auto* r = o.get<SpriteRenderer>()) return r->sortingOrder;
    if (auto* u = o.get<UiImage>()) return u->sortingOrder;
    if (auto* t = o.get<TextMesh>()) return t->sortingOrder;
    return 0;
}

// Walks the whole scene and needs no index, so it can be static. It must judge hits by the same
// rules as hitAt(), so change both together.
SceneObject* TouchRouter::hitTest(const Scene& scene, Vec2 world) {
    std::vector<SceneObject*> objects;
    std::vector<const ScrollView*> views;
    scene.forEachObject([&](SceneObject& o) {
        if (!usable(o)) return;
        objects.push_back(&o);
        for (auto* v : o.getAll<ScrollView>()) views.push_back(v);
    });
    auto clippedAway = [&](const SceneObject& o) {
        for (auto* v : views)
            if (v->content && levelsUp(o, *v->content) >= 0 && !v->inView(world)) return true;
        return false;
    };

    const auto cards = ModalCard::upIn(scene);
    SceneObject* best = nullptr;
    int bestOrder = 0;
    float bestDepth = 0;
    for (auto* o : objects) {
        bool hit = false;
        float depth = std::numeric_limits<float>::infinity();
        for (auto* c : o->getAll<Collider>()) {
            if (!c->enabled() || !c->containsPoint(world)) continue;
            hit = true;
            depth = std::min(depth, c->depth());
        }
        if (!hit || clippedAway(*o) || !ModalCard::reachable(cards, *o)) continue;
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

// The index lists colliders in the order they were announced, not in scene order, so a full tie
// has to be settled by HitIndex::later(). That is asked last because it may walk the scene. With
// equal sorting orders, depth 0.5 beats depth 1; a higher sorting order beats both at any depth.
SceneObject* TouchRouter::hitAt(const Scene& scene, Vec2 world) {
    index_.hits(world, hits_);
    const auto cards = index_.cardsUp();
    const HitIndex::Hit* best = nullptr;
    int bestOrder = 0;
    for (const HitIndex::Hit& h : hits_) {
        if (!ModalCard::reachable(cards, *h.object)) continue;
        int order = sortingOrderOf(*h.object);
        bool wins = !best || order > bestOrder ||
                    (order == bestOrder &&
                     (h.depth < best->depth || (h.depth == best->depth &&
                                                HitIndex::later(scene, *h.object, *best->object))));
        if (wins) {
            best = &h;
            bestOrder = order;
        }
    }
    return best ? best->object : nullptr;
}

void TouchRouter::run(FrameContext& frame) {
    const Input& input = frame.input;
    auto toWorld = [&](Vec2 screen) {
        Vec3 w = frame.camera.screenToWorld({screen.x, screen.y, 0});
        return Vec2{w.x, w.y};
    };
    bool stepped = false;  // the down and the release frames get no drag step
    for (const auto& edge : input.edges()) {
        stepped = true;
        if (edge.down) {
            // Set even when the press lands on nothing: held_ follows the finger, touched_ the
            // object.
            held_ = true;
            press(frame, toWorld(edge.screen));
        } else if (held_) {
            held_ = false;
            release(frame, toWorld(edge.screen), false);
        }
    }
    if (held_ && !input.pointerHeld()) {
        // The release never reached us: someone in front (a modal overlay) took it.
        held_ = false;
        stepped = true;
        release(frame, toWorld(input.pointerScreen()), true);
    }
    // Checked only on frames without an edge, so a card raised by the press itself ends the hold
    // on a later frame.
    if (held_ && !stepped && touched_ && !ModalCard::reachable(index_.cardsUp(), *touched_)) {
        // A card came up over what the finger holds: the hold ends there, as if taken away.
        held_ = false;
        release(frame, toWorld(input.pointerScreen()), true);
        return;
    }
    if (held_ && !stepped) hold(frame, toWorld(input.pointerScreen()));
}

// More than a query: if the object was destroyed or went inactive, asking ends the touch, which
// also empties pressed_.
bool TouchRouter::touchAlive() {
    if (touched_ && !usable(*touched_)) endTouch();
    return touched_ != nullptr;
}

// Leaves held_ and scroll_ alone, so a finger still down can go on dragging the scroll view after
// its object is gone.
void TouchRouter::endTouch() {
    if (touched_)
        if (auto* feedback = touched_->get<PressFeedback>()) feedback->letGo();
    touched_ = {};
    pressed_.clear();
}

bool TouchRouter::deliver(FrameContext& frame, TouchStep step) {
    if (!touchAlive()) return false;
    SceneObject* object = touched_.get();
    // The comparison with `object` also stops the remaining scripts if the router has come to hold
    // a different object meanwhile.
    return frame.actions.touchStep(*object, step,
                                   [&] { return touchAlive() && touched_ == object; });
}

void TouchRouter::press(FrameContext& frame, Vec2 world) {
    endTouch();
    scroll_ = nullptr;
    touched_ = hitAt(frame.scene, world);
    if (!touched_) return;
    SceneObject* object = touched_.get();

    // A view's distance is the shorter way up to its own object or to its content, ignoring a -1.
    // With a = -1 and b = 2 it is 2; with a = 3 and b = 2 it is 2 as well. On equal distances the
    // view listed first stays.
    int nearest = INT_MAX;
    index_.forEachView([&](ScrollView& v) {
        int a = levelsUp(*object, v.object());
        int b = v.content ? levelsUp(*object, *v.content) : -1;
        int levels = a < 0 ? b : (b < 0 ? a : std::min(a, b));
        if (levels >= 0 && levels < nearest) {
            nearest = levels;
            scroll_ = &v;
        }
    });
    if (scroll_) scroll_->beginDrag(world);

    // False means the touch has ended, so `object` must not be used any further.
    if (!deliver(frame, TouchStep::Down)) return;
    if (!deliver(frame, TouchStep::PointerDown)) return;
    for (auto* b : object->getAll<ToolkitButton>()) {
        if (!touchAlive()) return;
        if (b->removed() || !b->enabled()) continue;
        // Remembered before its message goes out: if the handler removes the button,
        // componentRemoving() can then erase it from pressed_.
        pressed_.push_back(b);
        b->press();
        frame.actions.sendMessage(b->targetObject(), b->actionDown(), std::nullopt);
    }
    // These act on the press alone and are not put in pressed_, so release() sends them nothing.
    for (auto* u : object->getAll<UiButton>()) {
        if (!touchAlive()) return;
        if (u->removed() || !u->accepts()) continue;
        u->press();
        frame.actions.sendMessage(u->targetObject(), u->onClick, std::nullopt);
    }
}

void TouchRouter::hold(FrameContext& frame, Vec2 world) {
    // The view moves even when no object is touched any more; deliver() then does nothing.
    if (scroll_) scroll_->dragTo(world, frame.clock.deltaTime);
    deliver(frame, TouchStep::Drag);
}

void TouchRouter::release(FrameContext& frame, Vec2 world, bool cancelled) {
    // Comes before the touchAlive() check so that the drag ends even if the touched object is
    // already gone.
    if (scroll_) scroll_->endDrag();
    scroll_ = nullptr;
    if (!touchAlive()) return;
    SceneObject* object = touched_.get();
    // Where the finger lifted, before the up steps move anything about, and against the button as
    // it stands: a finger held near its rim would otherwise lift off the squashed one.
    bool overSameObject = false;
    // On a cancel overSameObject stays false: the up steps still run, but no button sends its
    // ActionUp. The inner block ends the life of `standing` before those steps.
    if (!cancelled) {
        PressFeedback::AtRest standing(*object);
        overSameObject = hitAt(frame.scene, world) == object;
    }
    if (!deliver(frame, TouchStep::Up)) return;
    if (overSameObject) {
        // A copy, because a handler may remove buttons and so shrink pressed_ during the loop. A
        // pointer in the copy may then be stale, which is why it is looked up in pressed_ before
        // anything is read through it.
        auto buttons = pressed_;
        for (auto* b : buttons) {
            if (!touchAlive()) return;
            // Still pressed means still there: a removed button has left pressed_.
            if (std::find(pressed_.begin(), pressed_.end(), b) == pressed_.end() || !b->enabled())
                continue;
            // An itemNumber of 0 sends no argument at all; 7 sends 7.
            std::optional<int> arg;
            if (b->itemNumber != 0) arg = b->itemNumber;
            b->tapped();
            frame.actions.sendMessage(b->targetObject(), b->actionUp(), arg);
        }
    }
    endTouch();
}

void TouchRouter::componentAdded(Component& component) {
    index_.added(component);
}

// Must run while the component and its object can still be read, as both are used here.
void TouchRouter::componentRemoving(Component& component) {
    index_.removing(component);
    if (&component == scroll_) scroll_ = nullptr;
    std::erase_if(pressed_, [&](ToolkitButton* b) { return b == &component; });
    if (!touched_ || &component.object() != touched_.get()) return;
    if (touched_->destroyed()) {
        endTouch();
        return;
    }
    // An object stripped of everything can be freed without anyone telling us; let go of it now.
    bool anyLeft = false;
    // The departing component may still be in the list, so it is left out by address. With a
    // script and a collider, losing the script keeps the touch; losing the collider next ends it.
    for (auto& c : touched_->components())
        anyLeft = anyLeft || (c.get() != &component && !c->removed());
    if (!anyLeft) endTouch();
}

}  // namespace cake
