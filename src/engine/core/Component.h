#pragma once

#include <string_view>

namespace cake {

class SceneObject;
class ClassInfo;

// Everything attached to a SceneObject: renderers, colliders, sound sources and scripts alike.
// Every concrete component class has a static classInfo() with its name and scene-file fields.
class Component {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *owner_; }
    bool enabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }

    // Set once the component has been asked to go away; it gets no more calls from then on and
    // is deleted at the end of the frame.
    bool removed() const { return removed_; }

    // Hooks the engine calls for every component as its object comes and goes; scripts have a
    // richer set of their own on top.
    virtual void onActivated() {}
    virtual void onDeactivated() {}
    virtual void onRemoved() {}
    // Components that simulate something each frame (animations, particles, bodies) say so here
    // and are advanced in the simulation stage of the frame.
    virtual bool ticks() const { return false; }
    virtual void tick(float /*dt*/) {}
    // Called on a fresh copy of a live component before it is attached: drop whatever belongs to
    // the original alone (a handler another script set, a touch in progress).
    virtual void onCopied() {}

    const ClassInfo& classInfo() const { return *info_; }
    std::string_view typeName() const;

  protected:
    // Copies are made through the class table's clone: the settings and state come along, the
    // attachment to an object does not.
    Component(const Component& other) : enabled_(other.enabled_) {}

  private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* owner_ = nullptr;
    const ClassInfo* info_ = nullptr;
    bool enabled_ = true;
    bool removed_ = false;
};

}  // namespace cake
