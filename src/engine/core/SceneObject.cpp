/*
 * Edits a tree of owned nodes and works out world transforms by walking up the parent chain, so
 * nothing cached can go stale. A structural edit moves the owning pointer between a parent's child
 * list and the scene's top-level list, while parent_ and scene_ are plain back pointers kept in
 * step with it. Activation and component changes go to the scene's observer when there is one;
 * without a scene they happen silently.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObserver.h"

namespace cake {

SceneObject::SceneObject(std::string name)
    : name_(std::move(name)), life_(std::make_shared<ObjectLife>(ObjectLife{this})) {}
SceneObject::~SceneObject() {
    life_->object = nullptr;
}

// Clears the shared record while the object is still in memory, so references read as empty before
// the deferred deletion. The destructor repeats this for objects deleted without being marked.
void SceneObject::markDestroyed() {
    destroyed_ = true;
    life_->object = nullptr;
}

ObjectRef::ObjectRef(SceneObject* object) : life_(object ? object->life() : nullptr) {
    if (object && object->destroyed()) life_.reset();
}
ObjectRef::ObjectRef(SceneObject& object) : ObjectRef(&object) {}

bool SceneObject::activeInHierarchy() const {
    for (auto* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

bool SceneObject::inTreeOf(const SceneObject& root) const {
    const SceneObject* only = &root;
    return inTreeOf({&only, 1});
}

bool SceneObject::inTreeOf(std::span<const SceneObject* const> roots) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (std::find(roots.begin(), roots.end(), o) != roots.end()) return true;
    return false;
}

void SceneObject::setActive(bool active) {
    if (active_ == active) return;
    // Under an inactive ancestor the flag is just stored, since the effective state doesn't
    // change. It is stored before notifying, so a listener already reads the new state.
    bool parentActive = !parent_ || parent_->activeInHierarchy();
    active_ = active;
    if (parentActive) notifyActivation(active);
}

// Counts by index and rereads the size, because a listener may add children and reallocate the
// vector.
void SceneObject::notifyActivation(bool active) {
    if (scene_ && scene_->observer()) scene_->observer()->activationChanged(*this, active);
    // Below this object, only the part of the tree whose own flags allow it changes state.
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->active_) children_[i]->notifyActivation(active);
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

SceneObject& SceneObject::addChild(std::unique_ptr<SceneObject> child) {
    SceneObject& ref = *child;
    child->parent_ = this;
    children_.push_back(std::move(child));
    // The whole subtree gets its scene before anyone is told of it. Under a parent without a scene
    // this waits until that parent is attached itself.
    if (scene_) {
        ref.attachToScene(scene_);
        scene_->notifyTreeAdded(ref);
    }
    return ref;
}

std::unique_ptr<SceneObject> SceneObject::detach() {
    if (!parent_) return nullptr;
    auto& siblings = parent_->children_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    // Ownership must leave the slot before the erase, which would otherwise delete this object.
    std::unique_ptr<SceneObject> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPosition) {
    if (newParent == parent_) return;
    for (auto* p = newParent; p; p = p->parent_)
        if (p == this) return;  // never under its own descendant
    // Taken before relinking, because these values derive from the current parent chain.
    Vec3 worldPos = position();
    Quat worldRot = worldQuat();
    bool wasActive = activeInHierarchy();

    std::unique_ptr<SceneObject> self;
    if (parent_) {
        self = detach();
    } else if (scene_) {
        self = scene_->takeRoot(*this);
    }
    if (!self) return;
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(std::move(self));
    } else if (scene_) {
        scene_->putRoot(std::move(self));
    }
    // Scale is not compensated: localScale_ stays, so moving from an unscaled parent to one of
    // scale 2 doubles the world size.
    if (keepWorldPosition) {
        setPosition(worldPos);
        Quat parentRot = parent_ ? parent_->worldQuat() : Quat{};
        localRotation_ = (parentRot.inverse() * worldRot).toEuler();
    }
    bool isActive = activeInHierarchy();
    if (wasActive != isActive) notifyActivation(isActive);
}

// Scales, then rotates, then translates: with scale 2, no rotation and position x = 5, local x = 1
// gives 7.
Vec3 SceneObject::transformPoint(Vec3 local) const {
    return position() + worldQuat().rotate(local.scaled(lossyScale()));
}

// Undoes transformPoint in reverse order: 7 - 5 = 2, and 2 / 2 = 1. An axis of zero scale yields 0
// instead of a division by zero.
Vec3 SceneObject::inverseTransformPoint(Vec3 world) const {
    Vec3 d = worldQuat().inverse().rotate(world - position());
    Vec3 s = lossyScale();
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

Vec3 SceneObject::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void SceneObject::setPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
}

Quat SceneObject::worldQuat() const {
    Quat local = Quat::fromEuler(localRotation_);
    return parent_ ? parent_->worldQuat() * local : local;
}

void SceneObject::setRotation(Vec3 worldDegrees) {
    Quat target = Quat::fromEuler(worldDegrees);
    if (!parent_) {
        // A top-level object keeps the given degrees as they are, with no round trip through a
        // quaternion.
        localRotation_ = worldDegrees;
        return;
    }
    localRotation_ = (parent_->worldQuat().inverse() * target).toEuler();
}

Vec3 SceneObject::lossyScale() const {
    return parent_ ? parent_->lossyScale().scaled(localScale_) : localScale_;
}

Component& SceneObject::addComponent(std::unique_ptr<Component> component, const ClassInfo& info) {
    component->owner_ = this;
    component->info_ = &info;
    Component& ref = *component;
    components_.push_back(std::move(component));
    if (scene_ && scene_->observer()) scene_->observer()->componentAdded(ref);
    return ref;
}

void SceneObject::removeComponent(Component& component) {
    if (component.removed_ || component.owner_ != this) return;
    // Told before the flag is set, so the listener can still find the component through get(). The
    // flagged component stays in the vector until the purge, which keeps loops over it valid.
    if (scene_ && scene_->observer()) scene_->observer()->componentRemoving(component);
    component.removed_ = true;
    // A destroyed object takes its components along; only live ones need tidying.
    if (scene_ && !destroyed_) scene_->noteRemovedComponent(*this);
}

void SceneObject::purgeRemovedComponents() {
    std::erase_if(components_, [](auto& c) { return c->removed_; });
}

void SceneObject::attachToScene(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->attachToScene(scene);
}

}  // namespace cake
