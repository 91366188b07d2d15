#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Vec3.h"
#include "engine/render/SpriteRenderer.h"

namespace cake {

class Component;
class Scene;
class SceneObject;
class SpriteMask;

enum class DrawKind { Sprite, Image, Text, Particles };

struct DrawItem {
    DrawKind kind = DrawKind::Sprite;
    const Component* component = nullptr;
    const SceneObject* object = nullptr;
    int sortingOrder = 0;
    float depth = 0;          // world z: larger is farther
    std::uint32_t order = 0;  // place in the scene, parents before children
    MaskInteraction mask = MaskInteraction::None;
    // Inside a scroll view's content: drawn only within the view (world units).
    bool clipped = false;
    Vec2 clipMin, clipMax;
};

// The draw list: everything visible in the scene this frame, in the order it is painted: by sorting
// order, then farther before nearer, then in scene order. Sprite masks are gathered beside it, and
// so are the pictures of objects scaled to nothing on one axis (a panel waiting to pop up): they
// draw nothing, but are about to. Whatever lies inside a scroll view's content learns the view it
// must be clipped to.
class DrawList {
  public:
    void collect(const Scene& scene);
    // Only these objects and what lies beneath them, in their places among the scene's.
    void collect(const Scene& scene, const std::vector<const SceneObject*>& only);
    // The same for a scene built from its file but not loaded yet.
    void collect(const std::vector<std::unique_ptr<SceneObject>>& roots);

    const std::vector<DrawItem>& items() const { return items_; }
    const std::vector<const SpriteMask*>& masks() const { return masks_; }
    const std::vector<DrawItem>& shrunk() const { return shrunk_; }

    static void sort(std::vector<DrawItem>& items);

  private:
    void gather(const std::function<void(const std::function<void(SceneObject&)>&)>& forEach);
    void add(const Component& c, const SceneObject& o, std::uint32_t order);
    void clipToViews();

    struct View {
        const SceneObject* content;
        Vec2 min, max;
    };
    std::vector<View> views_;

    std::vector<DrawItem> items_;
    std::vector<const SpriteMask*> masks_;
    std::vector<DrawItem> shrunk_;
};

}  // namespace cake
