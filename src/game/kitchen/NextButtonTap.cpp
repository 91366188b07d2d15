#include "game/kitchen/NextButtonTap.h"

#include <cmath>

#include "engine/core/Scene.h"

namespace cake {

namespace {
// About half the stage's width and height, in world units: a button inside has left its
// hiding place.
constexpr float kStageHalfWidth = 6.6f, kStageHalfHeight = 3.6f;
}  // namespace

std::optional<Gesture> tapNextButtonOnStage(const Scene& scene, std::string what) {
    const SceneObject* next = scene.find("NextBtn");
    if (!next) return std::nullopt;
    Vec3 p = next->position();
    if (std::abs(p.x) >= kStageHalfWidth || std::abs(p.y) >= kStageHalfHeight) return std::nullopt;
    return Gesture::tap(p, std::move(what));
}

}  // namespace cake
