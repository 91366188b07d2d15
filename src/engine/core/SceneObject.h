#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Quat.h"
#include "engine/base/Vec3.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace cake {

class Scene;

// A named node of the scene graph. Local transform is the only stored transform: world values
// are derived from the parent chain whenever they are asked for.
class SceneObject {
  public:
    explicit SceneObject(std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    bool destroyed() const { return destroyed_; }
    // The record that ObjectRefs share; it forgets this object once it is destroyed.
    const std::shared_ptr<ObjectLife>& life() const { return life_; }

    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    SceneObject& addChild(std::unique_ptr<SceneObject> child);
    // Moves this object under another parent (nullptr: to the top level of its scene), keeping its
    // world position unless told otherwise.
    void setParent(SceneObject* parent, bool keepWorldPosition = true);
    SceneObject& root();
    // Whether this object is `root` or lies beneath it; beneath any of `roots`.
    bool inTreeOf(const SceneObject& root) const;
    bool inTreeOf(std::span<const SceneObject* const> roots) const;

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 localRotation() const { return localRotation_; }
    void setLocalRotation(Vec3 degrees) { localRotation_ = degrees; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat worldQuat() const;
    Vec3 rotation() const { return worldQuat().toEuler(); }
    void setRotation(Vec3 worldDegrees);
    Vec3 lossyScale() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component& addComponent(std::unique_ptr<Component> component, const ClassInfo& info);
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        addComponent(std::move(owned), T::classInfo());
        return ref;
    }
    // The component stops getting calls at once and is deleted at the end of the frame.
    void removeComponent(Component& component);

    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (!c->removed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->removed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }

    // Depth-first over this object and everything below it, in child order.
    template <class F>
    void forEachInTree(F&& f) {
        f(*this);
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->forEachInTree(f);
    }

  private:
    friend class Scene;
    void markDestroyed();
    void attachToScene(Scene* scene);
    void notifyActivation(bool active);
    std::unique_ptr<SceneObject> detach();
    void purgeRemovedComponents();

    std::string name_;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_;
    Vec3 localRotation_;
    Vec3 localScale_{1, 1, 1};
    bool active_ = true;
    bool destroyed_ = false;
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace cake
