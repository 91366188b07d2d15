#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/base/Vec3.h"

namespace cake {

class Collider;
class Component;
class ModalCard;
class Scene;
class SceneObject;
class ScrollView;

// The colliders, scroll views and cards of the scene, kept up to date as components come and go, so
// that finding what a press lands on looks at the objects that can be touched and no others: a
// scene of a thousand sprites and three buttons costs a press three looks. Which of the objects
// under the finger gets the touch is TouchRouter's to judge.
class HitIndex {
  public:
    struct Hit {
        SceneObject* object;
        float depth;  // the nearest of its colliders under the point
    };

    // Every component of the scene passes through here as it arrives and as it goes.
    void added(Component& component);
    void removing(Component& component);

    // The live, active objects with an enabled collider under a point of the stage (world x, y),
    // each once, leaving out what a scroll view's content holds outside its view.
    void hits(Vec2 world, std::vector<Hit>& out);
    // The scroll views of live, active objects.
    void forEachView(const std::function<void(ScrollView&)>& f) const;
    // The objects carrying a card that is up now (ModalCard::upIn, without walking the scene).
    std::vector<const SceneObject*> cardsUp() const;

    // Objects the last hits() looked at.
    size_t visited() const { return visited_; }

    static bool usable(const Component& component);
    // Whether `a` comes after `b` in the scene's order (depth first, parents before children).
    // Within one top-level tree that is read from the tree; between two trees it takes a walk
    // of the scene.
    static bool later(const Scene& scene, const SceneObject& a, const SceneObject& b);

  private:
    bool clippedAway(const SceneObject& object, Vec2 world) const;
    static bool usable(const SceneObject& object);

    std::vector<Collider*> colliders_;
    std::vector<ScrollView*> views_;
    std::vector<ModalCard*> cards_;
    size_t visited_ = 0;
};

}  // namespace cake
