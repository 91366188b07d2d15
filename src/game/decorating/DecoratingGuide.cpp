#include "game/decorating/DecoratingGuide.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/ScrollView.h"

namespace cake {

namespace {

// The next button waits behind the side panel, which starts at x 3.3; revealed, it stands left
// of it.
constexpr float kPanelLeft = 3.3f;

bool holds(const Scene& scene, const char* holder) {
    const SceneObject* h = scene.find(holder);
    if (!h) return false;
    return std::any_of(h->children().begin(), h->children().end(),
                       [](const auto& c) { return !c->destroyed(); });
}

// The first item of the strip whose card lies wholly in its view, so the finger lands on it.
const SceneObject* firstShown(const Scene& scene, const char* strip, const char* prefix) {
    const SceneObject* s = scene.find(strip);
    const ScrollView* view = s ? s->get<ScrollView>() : nullptr;
    if (!view) return nullptr;
    ScrollView::Rect r = view->viewRect();
    for (int n = 1; n <= 12; ++n) {
        const SceneObject* item = scene.find(prefix + std::to_string(n));
        if (!item) break;
        Vec3 p = item->position();
        if (std::abs(p.y - r.centre.y) < r.size.y / 2 - 1.2f &&
            std::abs(p.x - r.centre.x) < r.size.x / 2)
            return item;
    }
    return nullptr;
}

// Straight towards the cake, along the item's own height, so the pull reads as "left" from the
// first moment; the copy lets go over the cake at a height its kind accepts.
Gesture pullOut(const SceneObject& item, float lowest, float highest, const char* what) {
    Vec3 from = item.position();
    Vec3 to{-0.3f, std::clamp(from.y, lowest, highest), 0};
    return Gesture::drag(from, to, what, 0.9, 0.15);
}

// What the robot does for each decoration the cake still lacks: the doll first, then the design.
struct Decoration {
    const char* holder;  // the cake's place for it, which holds it once placed
    const char* panel;   // the strip's panel, shown by its tab
    const char* tab;
    const char* strip;
    const char* itemPrefix;
    float lowest, highest;  // where over the cake a released copy counts as placed
    const char* showTab;
    const char* place;
};

constexpr Decoration kDecorations[] = {
    {"DollsCollect", "DollPanel", "DollTab", "DollStrip", "Doll", -2.5f, 3.0f, "show the dolls",
     "put a doll on the cake"},
    {"CakesCollect", "CakePanel", "CakeTab", "CakeStrip", "Design", -2.8f, 0.9f,
     "show the cake designs", "dress the cake"},
};

}  // namespace

std::optional<Gesture> decoratingNextTouch(const Scene& scene) {
    const SceneObject* cake = scene.find("MainObject");
    // On its way to the eating scene: nothing more to do here.
    if (!cake || scene.isKept(*cake)) return std::nullopt;

    const SceneObject* next = scene.find("NextBtn");
    if (next && next->position().x < kPanelLeft)
        return Gesture::tap(next->position(), "on to eating the cake");

    for (const Decoration& d : kDecorations) {
        if (holds(scene, d.holder)) continue;
        if (!scene.find(d.panel)) {
            const SceneObject* tab = scene.find(d.tab);
            return tab ? std::optional(Gesture::tap(tab->position(), d.showTab)) : std::nullopt;
        }
        const SceneObject* item = firstShown(scene, d.strip, d.itemPrefix);
        return item ? std::optional(pullOut(*item, d.lowest, d.highest, d.place)) : std::nullopt;
    }
    // Both are on: the next button is on its way.
    return std::nullopt;
}

}  // namespace cake
