/*
 * Builds the list of what to paint from the components of active objects. The three collect()
 * variants differ only in which objects they walk; each passes its walk to gather(), which empties
 * the lists, sorts each component into items, masks, shrunk pictures or views through add(), then
 * clips and sorts the items. The lists hold plain pointers into the scene, so they must be
 * collected again once objects or components have gone.
 */
#include "frontends/sdl/drawing/DrawList.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/render/SpriteMask.h"
#include "engine/ui/ScrollView.h"
#include "frontends/sdl/drawing/ParticleView.h"

namespace cake {

void DrawList::sort(std::vector<DrawItem>& items) {
    // Stable: items collected in scene order keep it among equals.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        // Smaller sorting orders are painted first; within one order, depth 5 comes before depth
        // 2, so the nearer picture covers the farther.
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    });
}

void DrawList::collect(const Scene& scene) {
    gather([&](const std::function<void(SceneObject&)>& f) { scene.forEachObject(f); });
}

void DrawList::collect(const Scene& scene, const std::vector<const SceneObject*>& only) {
    gather([&](const std::function<void(SceneObject&)>& f) {
        // Walks the whole scene and filters, rather than walking each given object, so the scene's
        // order holds and nested entries in `only` don't list an object twice.
        scene.forEachObject([&](SceneObject& o) {
            if (o.inTreeOf(only)) f(o);
        });
    });
}

void DrawList::collect(const std::vector<std::unique_ptr<SceneObject>>& roots) {
    gather([&](const std::function<void(SceneObject&)>& f) {
        for (auto& root : roots) root->forEachInTree(f);
    });
}

void DrawList::gather(
    const std::function<void(const std::function<void(SceneObject&)>&)>& forEach) {
    items_.clear();
    masks_.clear();
    shrunk_.clear();
    views_.clear();
    std::uint32_t order = 0;
    forEach([&](SceneObject& o) {
        if (o.components().empty() || !o.activeInHierarchy()) return;
        for (auto& c : o.components()) {
            // A disabled scroll view still frames its strip; anything else disabled is not drawn.
            if (c->removed() || (!c->enabled() && !dynamic_cast<const ScrollView*>(c.get())))
                continue;
            // The number goes up even for components add() turns away; gaps do no harm, as it is
            // only compared.
            add(*c, o, order++);
        }
    });
    // Done after the walk, when all views are known: a view may be met later than the content it
    // frames.
    if (!views_.empty()) clipToViews();
    sort(items_);
}

void DrawList::clipToViews() {
    for (DrawItem& item : items_) {
        // Starts at the item's own object, so pictures on the content object itself are clipped
        // too, and goes on to the root to find outer views.
        for (const SceneObject* p = item.object; p; p = p->parent()) {
            for (const View& v : views_) {
                if (v.content != p) continue;
                // The first view found sets the clip and further ones narrow it: x from 0 to 4 and
                // then from 2 to 6 leaves 2 to 4. Views that don't meet leave a minimum above the
                // maximum.
                if (!item.clipped) {
                    item.clipped = true;
                    item.clipMin = v.min;
                    item.clipMax = v.max;
                } else {
                    // A strip inside a strip sees only where both views overlap.
                    item.clipMin = {std::max(item.clipMin.x, v.min.x),
                                    std::max(item.clipMin.y, v.min.y)};
                    item.clipMax = {std::min(item.clipMax.x, v.max.x),
                                    std::min(item.clipMax.y, v.max.y)};
                }
            }
        }
    }
}

void DrawList::add(const Component& c, const SceneObject& o, std::uint32_t order) {
    DrawItem item;
    item.component = &c;
    item.object = &o;
    item.order = order;
    // The kinds are tried in turn and the first match decides; a component of no known kind is
    // left out at the end. Pictures that would show nothing, such as those with no image or no
    // alpha, return early.
    if (auto* s = dynamic_cast<const SpriteRenderer*>(&c)) {
        if (s->image.empty() || s->color.a <= 0) return;
        item.kind = DrawKind::Sprite;
        item.sortingOrder = s->sortingOrder;
        item.mask = s->maskInteraction;
    } else if (auto* u = dynamic_cast<const UiImage*>(&c)) {
        if (u->image.empty() || u->color.a <= 0 || u->fillAmount() <= 0) return;
        item.kind = DrawKind::Image;
        item.sortingOrder = u->sortingOrder;
    } else if (auto* t = dynamic_cast<const TextMesh*>(&c)) {
        if (t->text.empty() || t->size <= 0 || t->color.a <= 0) return;
        item.kind = DrawKind::Text;
        item.sortingOrder = t->sortingOrder;
    } else if (auto* m = dynamic_cast<const SpriteMask*>(&c)) {
        // Masks and views are not items themselves: they go to their own lists and return before
        // depth and scale are looked at.
        if (!m->image.empty()) masks_.push_back(m);
        return;
    } else if (auto* v = dynamic_cast<const ScrollView*>(&c)) {
        if (v->content) {
            ScrollView::Rect r = v->viewRect();
            // From centre and size to corners: centre 3 with size 4 runs from 1 to 5.
            views_.push_back({v->content.get(),
                              {r.centre.x - r.size.x / 2, r.centre.y - r.size.y / 2},
                              {r.centre.x + r.size.x / 2, r.centre.y + r.size.y / 2}});
        }
        return;
    } else if (auto e = viewEmitter(c)) {
        if (!e->image || e->image->empty()) return;
        item.kind = DrawKind::Particles;
        item.sortingOrder = e->sortingOrder;
    } else {
        return;
    }
    item.depth = o.position().z;
    Vec3 s = o.lossyScale();
    // Only sprites and images are set aside for a zero scale; text and particles stay among the
    // items whatever their scale. The shrunk list is not sorted and keeps the order of the walk.
    bool noSize =
        (item.kind == DrawKind::Sprite || item.kind == DrawKind::Image) && (s.x == 0 || s.y == 0);
    (noSize ? shrunk_ : items_).push_back(item);
}

}  // namespace cake
