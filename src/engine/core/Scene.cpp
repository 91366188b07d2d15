/*
 * Owns the object trees of a scene in two lists: roots_, which replaceContents empties, and kept_,
 * which survives it. New trees enter through addRoots, which tells the observer about their
 * components. destroy only marks and queues a tree; flushDestroyed later tells the observer and
 * then deletes it. Removed components wait in a queue of their own for the same flush.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <utility>

#include "engine/core/SceneObserver.h"

namespace cake {

Scene::Scene() = default;

Scene::~Scene() {
    // Tear down without telling anyone: the observer may already be gone.
    observer_ = nullptr;
}

void Scene::addRoots(std::vector<std::unique_ptr<SceneObject>> roots) {
    std::vector<SceneObject*> added;
    for (auto& r : roots) {
        r->attachToScene(this);
        added.push_back(r.get());
        roots_.push_back(std::move(r));
    }
    // Only now, with every new root attached and listed, are components announced, so a creation
    // step can already find objects from the other new trees.
    for (auto* r : added) notifyTreeAdded(*r);
}

SceneObject& Scene::addRoot(std::unique_ptr<SceneObject> root) {
    SceneObject& ref = *root;
    std::vector<std::unique_ptr<SceneObject>> one;
    one.push_back(std::move(root));
    addRoots(std::move(one));
    return ref;
}

void Scene::notifyTreeAdded(SceneObject& object) {
    if (!observer_) return;
    // Collect first: a creation step may add objects, which must not disturb this walk.
    std::vector<Component*> components;
    object.forEachInTree([&](SceneObject& o) {
        for (auto& c : o.components()) components.push_back(c.get());
    });
    for (auto* c : components)
        if (!c->removed()) observer_->componentAdded(*c);
}

void Scene::notifyTreeRemoving(SceneObject& object) {
    if (!observer_) return;
    object.forEachInTree([&](SceneObject& o) {
        for (auto& c : o.components())
            if (!c->removed()) observer_->componentRemoving(*c);
        observer_->objectRemoving(o);
    });
}

namespace {
// Searches depth first, so the first match in tree order wins when names repeat. With activeOnly,
// an inactive object hides its whole subtree.
SceneObject* findIn(const std::vector<std::unique_ptr<SceneObject>>& list, std::string_view name,
                    bool activeOnly) {
    for (auto& root : list) {
        if (activeOnly && !root->activeSelf()) continue;
        if (root->name() == name) return root.get();
        if (auto* hit = findIn(root->children(), name, activeOnly)) return hit;
    }
    return nullptr;
}

void visit(const std::vector<std::unique_ptr<SceneObject>>& list,
           const std::function<void(SceneObject&)>& f) {
    // Goes by index and rereads the size, because f may append to the list: an iterator would
    // break when the vector grows, and the appended objects are visited too.
    for (size_t i = 0; i < list.size(); ++i) {
        SceneObject& o = *list[i];
        f(o);
        visit(o.children(), f);
    }
}
}  // namespace

// The scene's own objects win over kept ones of the same name.
SceneObject* Scene::find(std::string_view name) const {
    if (auto* o = findIn(roots_, name, true)) return o;
    return findIn(kept_, name, true);
}

SceneObject* Scene::findAny(std::string_view name) const {
    if (auto* o = findIn(roots_, name, false)) return o;
    return findIn(kept_, name, false);
}

void Scene::forEachObject(const std::function<void(SceneObject&)>& f) const {
    visit(roots_, f);
    visit(kept_, f);
}

size_t Scene::objectCount() const {
    size_t n = 0;
    forEachObject([&](SceneObject&) { ++n; });
    return n;
}

// The memory stays until the next flush, so a caller may destroy the object it is running on. A
// second call on the same object does nothing.
void Scene::destroy(SceneObject& object) {
    if (object.destroyed_) return;
    object.forEachInTree([](SceneObject& o) { o.markDestroyed(); });
    pendingDestroy_.push_back(&object);
}

// Also answers roots_ for an object in neither list, so the caller still has to handle a failed
// search.
std::vector<std::unique_ptr<SceneObject>>& Scene::listOf(const SceneObject& root) {
    for (auto& r : kept_)
        if (r.get() == &root) return kept_;
    return roots_;
}

std::unique_ptr<SceneObject> Scene::takeRoot(SceneObject& object) {
    auto& list = listOf(object);
    auto it = std::find_if(list.begin(), list.end(), [&](auto& r) { return r.get() == &object; });
    if (it == list.end()) return nullptr;
    auto owned = std::move(*it);
    list.erase(it);
    return owned;
}

// Unlike addRoots, this neither attaches the tree nor tells the observer, so it suits an object
// that is already part of the scene.
void Scene::putRoot(std::unique_ptr<SceneObject> object) {
    roots_.push_back(std::move(object));
}

// Moves the whole tree the object belongs to, since only roots are held in the lists.
void Scene::keepAcrossLoads(SceneObject& object) {
    SceneObject& root = object.root();
    if (isKept(root)) return;
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == &root; });
    if (it == roots_.end()) return;
    kept_.push_back(std::move(*it));
    roots_.erase(it);
}

bool Scene::isKept(const SceneObject& object) const {
    const SceneObject* root = &object;
    while (root->parent()) root = root->parent();
    return std::any_of(kept_.begin(), kept_.end(), [&](auto& r) { return r.get() == root; });
}

void Scene::noteRemovedComponent(SceneObject& object) {
    pendingComponentPurge_.push_back(&object);
}

void Scene::flushDestroyed() {
    // Destroying may run removal hooks that destroy more; keep going until nothing is left.
    while (!pendingDestroy_.empty() || !pendingComponentPurge_.empty()) {
        // Working on a moved-out copy lets hooks queue more work, which the next round of the loop
        // picks up.
        auto purge = std::move(pendingComponentPurge_);
        pendingComponentPurge_.clear();
        for (auto* o : purge) {
            bool stillPending = std::find(pendingDestroy_.begin(), pendingDestroy_.end(), o) !=
                                pendingDestroy_.end();
            if (!o->destroyed_ && !stillPending) o->purgeRemovedComponents();
        }
        auto doomed = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        // Drop the ones inside an already doomed tree: the tree takes them along.
        std::vector<SceneObject*> tops;
        // If A and its child B are both queued, B finds A among its parents and is dropped.
        // Otherwise B would be used after A had deleted it.
        for (auto* o : doomed) {
            bool inside = false;
            for (auto* p = o->parent(); p && !inside; p = p->parent())
                inside = std::find(doomed.begin(), doomed.end(), p) != doomed.end();
            if (!inside && std::find(tops.begin(), tops.end(), o) == tops.end()) tops.push_back(o);
        }
        // All trees are announced before the first is deleted, so the observer's calls still find
        // every doomed object in memory.
        for (auto* o : tops) notifyTreeRemoving(*o);
        for (auto* o : tops) {
            std::unique_ptr<SceneObject> owned = o->parent() ? o->detach() : takeRoot(*o);
            owned.reset();
        }
    }
}

void Scene::replaceContents(std::string name, int buildIndex) {
    flushDestroyed();  // anything already doomed goes first, kept or not
    for (auto& r : roots_) {
        // Marks directly instead of calling destroy, so nothing is queued for trees that
        // roots_.clear() is about to delete.
        r->forEachInTree([](SceneObject& o) { o.markDestroyed(); });
        notifyTreeRemoving(*r);
    }
    // Must come before roots_.clear(), because it reads destroyed_ from objects that the clear
    // deletes. What remains queued belongs to kept trees and is purged afterwards.
    std::erase_if(pendingComponentPurge_, [&](SceneObject* o) { return o->destroyed_; });
    roots_.clear();
    for (auto* o : std::exchange(pendingComponentPurge_, {})) o->purgeRemovedComponents();
    name_ = std::move(name);
    buildIndex_ = buildIndex;
}

}  // namespace cake
