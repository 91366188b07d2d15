/*
 * Keeps flat lists of raw pointers to colliders, scroll views and cards, and answers from them
 * what lies under a point. Whoever owns the components must report each one to removing() before
 * freeing it, or a later query reads a dead pointer. The lists also hold disabled and inactive
 * components; hits() and forEachView() filter them afresh on each call, so switching an object on
 * or off needs no notice here. later() uses none of the lists and reads order from the object
 * tree.
 */
#include "engine/input/HitIndex.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/ModalCard.h"
#include "engine/ui/ScrollView.h"

namespace cake {

namespace {

bool inside(const SceneObject& inner, const SceneObject& outer) {
    for (const SceneObject* p = &inner; p; p = p->parent())
        if (p == &outer) return true;
    return false;
}

// From the top-level object down to `o`.
std::vector<const SceneObject*> lineage(const SceneObject& o) {
    std::vector<const SceneObject*> line;
    for (const SceneObject* p = &o; p; p = p->parent()) line.push_back(p);
    std::reverse(line.begin(), line.end());
    return line;
}

}  // namespace

void HitIndex::added(Component& component) {
    // A creation step may add to an object of its batch that has not been announced yet: that
    // component is then told of twice.
    auto once = [](auto& list, auto* c) {
        // The casts below give null for the kinds a component is not, and null is skipped.
        if (c && std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
    };
    once(colliders_, dynamic_cast<Collider*>(&component));
    once(views_, dynamic_cast<ScrollView*>(&component));
    once(cards_, dynamic_cast<ModalCard*>(&component));
}

void HitIndex::removing(Component& component) {
    std::erase(colliders_, &component);
    std::erase(views_, &component);
    std::erase(cards_, &component);
}

bool HitIndex::usable(const SceneObject& o) {
    return !o.destroyed() && o.activeInHierarchy();
}

bool HitIndex::usable(const Component& c) {
    return !c.removed() && usable(c.object());
}

void HitIndex::forEachView(const std::function<void(ScrollView&)>& f) const {
    for (ScrollView* v : views_)
        if (usable(*v)) f(*v);
}

std::vector<const SceneObject*> HitIndex::cardsUp() const {
    return ModalCard::upAmong(cards_);
}

// With nested scroll views the point must be in view of each one whose content holds the object; a
// view without content clips nothing.
bool HitIndex::clippedAway(const SceneObject& object, Vec2 world) const {
    for (const ScrollView* v : views_)
        if (usable(*v) && v->content && inside(object, *v->content) && !v->inView(world))
            return true;
    return false;
}

void HitIndex::hits(Vec2 world, std::vector<Hit>& out) {
    out.clear();
    visited_ = 0;
    for (Collider* c : colliders_) {
        ++visited_;
        if (!c->enabled() || !usable(*c) || !c->containsPoint(world)) continue;
        SceneObject* o = &c->object();
        auto same =
            std::find_if(out.begin(), out.end(), [&](const Hit& h) { return h.object == o; });
        // A further collider of a listed object only lowers its depth: colliders at 5 and 2 give
        // one hit at 2. The clip test is not repeated, because object and point are the same.
        if (same != out.end()) {
            same->depth = std::min(same->depth, c->depth());
        } else if (!clippedAway(*o, world)) {
            out.push_back({o, c->depth()});
        }
    }
}

bool HitIndex::later(const Scene& scene, const SceneObject& a, const SceneObject& b) {
    if (&a == &b) return false;
    auto la = lineage(a), lb = lineage(b);
    if (la.front() == lb.front()) {
        // The roots match, so the search for the split starts at 1 and la[i - 1] is the deepest
        // shared ancestor. For root/A/x against root/B, i stops at 1, and whichever of A and B is
        // met first among root's children comes earlier.
        size_t i = 1;
        while (i < la.size() && i < lb.size() && la[i] == lb[i]) ++i;
        // An object comes before everything below it.
        if (i == la.size()) return false;
        if (i == lb.size()) return true;
        for (const auto& child : la[i - 1]->children()) {
            if (child.get() == la[i]) return false;
            if (child.get() == lb[i]) return true;
        }
        return false;
    }
    const SceneObject *ra = la.front(), *rb = lb.front();
    bool seenB = false, aAfterB = false;
    scene.forEachObject([&](SceneObject& o) {
        if (&o == rb) seenB = true;
        // Copies seenB at the moment a's tree is reached, so it is true only if b's tree was
        // visited before.
        if (&o == ra) aAfterB = seenB;
    });
    return aAfterB;
}

}  // namespace cake
