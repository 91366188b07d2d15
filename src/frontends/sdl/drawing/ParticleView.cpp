/*
 * Looks at a component as a particle emitter by a checked downcast, and gives an empty view or
 * makes no call when it is something else.
 */
#include "frontends/sdl/drawing/ParticleView.h"

#include <algorithm>

#include "engine/particles/ParticleEmitter.h"

namespace cake {

std::optional<ParticleEmitterView> viewEmitter(const Component& component) {
    auto* e = dynamic_cast<const ParticleEmitter*>(&component);
    if (!e) return std::nullopt;
    // The view points at the emitter's own image name, so it must not outlive the emitter.
    return ParticleEmitterView{&e->image, e->sortingOrder, std::max(e->sizeStart, e->sizeEnd)};
}

void forEachParticle(const Component& emitter,
                     const std::function<void(const ParticleSprite&)>& f) {
    auto* e = dynamic_cast<const ParticleEmitter*>(&emitter);
    if (!e) return;
    for (const auto& p : e->particles()) f(ParticleSprite{p.position, p.size, p.rotation, p.color});
}

}  // namespace cake
