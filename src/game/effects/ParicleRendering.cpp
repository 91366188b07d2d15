/*
 * Hands sortingorder on once, at start, to the object's emitter or, failing that, to its sprite.
 */
#include "game/effects/ParicleRendering.h"

#include "engine/core/ClassTable.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"

namespace cake {

const ClassInfo& ParicleRendering::classInfo() {
    static const ClassInfo info = ClassTable<ParicleRendering>("ParicleRendering")
                                      .field("sortingorder", &ParicleRendering::sortingorder)
                                      .build();
    return info;
}

void ParicleRendering::start() {
    // On an object with both, the emitter takes the order and the sprite keeps its own.
    if (auto* emitter = object().get<ParticleEmitter>()) {
        emitter->setSortingOrder(sortingorder);
        return;
    }
    require<SpriteRenderer>(object()).sortingOrder = sortingorder;
}

}  // namespace cake
