#pragma once

#include <memory>

namespace cake {

class SceneObject;

// The one way a script or component holds on to another scene object across frames. Every object
// owns a small life record; a reference shares that record, so it can tell when the object is
// gone without ever touching the object's memory. A reference to a destroyed object (from the
// moment it is destroyed, not only once it is deleted) reads as unset.
struct ObjectLife {
    SceneObject* object = nullptr;  // cleared when the object is destroyed or deleted
};

class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(SceneObject* object);  // NOLINT: a reference is made from an object implicitly
    ObjectRef(SceneObject& object);  // NOLINT

    // The object, or nullptr when unset or destroyed.
    SceneObject* get() const { return life_ ? life_->object : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    SceneObject* operator->() const { return get(); }
    SceneObject& operator*() const { return *get(); }

    // Same object (a destroyed object equals nothing but an unset reference).
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.get() == b.get(); }
    friend bool operator==(const ObjectRef& a, const SceneObject* b) { return a.get() == b; }

  private:
    std::shared_ptr<const ObjectLife> life_;
};

}  // namespace cake
