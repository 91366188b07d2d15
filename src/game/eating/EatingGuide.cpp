#include "game/eating/EatingGuide.h"

#include <array>
#include <cmath>

#include "engine/core/Scene.h"
#include "game/eating/EatScript2.h"

namespace cake {

namespace {

// Ten bites from the top of the cake down, the lower and wider part first touched last; they
// keep off the doll's face, which a child leaves for the end.
constexpr std::array<Vec2, 10> kBites = {{{-0.3f, 0.2f},
                                          {-0.9f, -0.4f},
                                          {0.3f, -0.4f},
                                          {-1.2f, -1.1f},
                                          {-0.3f, -1.0f},
                                          {0.6f, -1.1f},
                                          {-1.3f, -1.8f},
                                          {-0.5f, -1.7f},
                                          {0.3f, -1.8f},
                                          {1.0f, -1.7f}}};

// Where the home button comes to rest once the cake is eaten.
constexpr Vec2 kHomeRest{2.319383f, 2.69949f};

int bitesTaken(const Scene& scene) {
    int bites = 0;
    scene.forEachObject([&](SceneObject& o) {
        if (o.name() == "DepthMask(Clone)") ++bites;
    });
    return bites;
}

}  // namespace

std::optional<Gesture> eatingNextTouch(const Scene& scene) {
    SceneObject* table = scene.find("Scene_5");
    if (!table || !table->get<EatScript2>()) return std::nullopt;  // still greeting

    int bites = bitesTaken(scene);
    if (bites < static_cast<int>(kBites.size())) {
        Vec2 at = kBites[bites];
        return Gesture::tap({at.x, at.y, 0}, "take bite " + std::to_string(bites + 1));
    }
    SceneObject* home = scene.find("HomeBtn");
    if (!home) return std::nullopt;
    Vec3 p = home->position();
    if (std::abs(p.x - kHomeRest.x) > 0.02f || std::abs(p.y - kHomeRest.y) > 0.02f)
        return std::nullopt;  // still springing in
    return Gesture::tap(p, "go home");
}

}  // namespace cake
