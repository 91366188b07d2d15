#pragma once

namespace cake {

class Component;
class SceneObject;

// The scene graph reports its changes here; the engine listens and runs the scripts' lifecycle
// hooks, so the graph itself never needs to know about scripts or the frame loop.
class SceneObserver {
  public:
    virtual ~SceneObserver() = default;
    virtual void componentAdded(Component& component) = 0;
    virtual void componentRemoving(Component& component) = 0;
    // Called for every object of a tree that is going away, after its components were told.
    virtual void objectRemoving(SceneObject& /*object*/) {}
    // Called for every object whose active-in-hierarchy state flipped, parents first.
    virtual void activationChanged(SceneObject& object, bool active) = 0;
};

}  // namespace cake
