#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/base/Vec3.h"

namespace cake {

class Component;

// What the renderer needs of a particle emitter: its picture, its sorting order and where its
// live particles are. Drawing reads emitters only through here, so it does not depend on how the
// emitter simulates (nor on the emitter being in the tree yet).
struct ParticleSprite {
    Vec3 position;       // world units
    float size = 0;      // world units across
    float rotation = 0;  // degrees, counter-clockwise
    Color color;
};

struct ParticleEmitterView {
    const std::string* image = nullptr;
    int sortingOrder = 0;
    float largestSize = 0;  // world units across, the most a particle of it grows to
};

// Empty when the component is not a particle emitter.
std::optional<ParticleEmitterView> viewEmitter(const Component& component);
void forEachParticle(const Component& emitter, const std::function<void(const ParticleSprite&)>& f);

}  // namespace cake
