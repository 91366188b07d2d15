#include "game/filling/FillingGuide.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/SpriteAnimator.h"
#include "engine/core/Scene.h"
#include "game/filling/FillingSpots.h"
#include "game/kitchen/Drag.h"
#include "game/kitchen/NextButtonTap.h"

namespace cake {

namespace {

// Where it rests between tries.
bool bagAtHome(Vec3 p) {
    constexpr Vec2 home = FillingSpots::bagHome;
    return std::abs(p.x - home.x) < 0.05f && std::abs(p.y - home.y) < 0.05f;
}

// How long the cream still needs: the whole clip, less what earlier holds already laid on.
double creamLeft(const Scene& scene) {
    const SceneObject* cream = scene.find("CakeCream");
    const SpriteAnimator* animator = cream ? cream->get<SpriteAnimator>() : nullptr;
    const SpriteClip* clip = animator ? animator->defaultClipInfo() : nullptr;
    if (!clip) return 3;
    double done = animator->isPlaying() ? animator->clipTime() : 0;
    return std::max(0.0, clip->length() - done);
}

}  // namespace

std::optional<Gesture> fillingNextTouch(const Scene& scene) {
    if (auto tap = tapNextButtonOnStage(scene, "go on to decorating")) return tap;

    if (const SceneObject* bag = scene.find("CreamBag");
        bag && bag->get<Drag>() && bagAtHome(bag->position())) {
        Vec3 from = bag->position();
        // Bag above the middle of the cake, nozzle over the top, held a little past the clip's end.
        return Gesture::drag(from, {-0.2f, 0.5f, 0}, "fill the cake with cream", 0.6,
                             creamLeft(scene) + 0.5);
    }
    return std::nullopt;
}

}  // namespace cake
