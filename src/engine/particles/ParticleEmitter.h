#pragma once

#include <string>
#include <vector>

#include "engine/base/Vec3.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/particles/Particle.h"

namespace cake {

class Random;

// A particle effect: pours, sparkles and bursts. Particles are born at the emitter's world
// position (within `radius` of it), fly out in a cone, fall with `gravity`, shrink or grow and
// fade from the start to the end colour, and die after `lifetime`. Everything drawn at random
// comes from the engine's Random service, so a seeded run is repeatable.
//
// play() starts emitting: `burst` particles at once, then `rate` per second. A looping emitter
// runs until stop(), bursting again every `duration` seconds if `duration` > 0; one that does
// not loop stops emitting by itself after `duration`. stop() ends the emission and leaves the
// live particles to fade. Playing an emitter that is already emitting changes nothing.
class ParticleEmitter : public Component {
  public:
    using Particle = cake::Particle;
    static const ClassInfo& classInfo();

    std::string image;  // picture of one particle
    float rate = 10;    // particles per second while playing
    int burst = 0;      // particles all at once when play starts (and each looping cycle)
    bool loop = true;
    float duration = 1;      // seconds: a cycle when looping, the whole emission when not
    float lifetime = 1;      // seconds
    Vec2 speed{1, 2};        // min, max, world units per second
    float direction = 90;    // degrees, 0 = right, 90 = up; turns with the emitter
    float spread = 30;       // degrees, the whole width of the cone around `direction`
    float radius = 0;        // world units: births spread over a disc this wide around the emitter
    float gravity = 0;       // world units per second squared, pulling down (negative lifts)
    float sizeStart = 0.2f;  // world units
    float sizeEnd = 0.2f;
    Color colorStart{1, 1, 1, 1};
    Color colorEnd{1, 1, 1, 0};
    Vec2 spin{0, 0};  // min, max degrees per second; a spinning particle starts at a random angle
    int sortingOrder = 0;
    int maxParticles = 200;  // never more alive at once
    // However a file or a script sets the fields: more than this would only eat the memory.
    static constexpr int kMostParticles = 10000;
    bool playOnAwake = false;

    void play();
    void stop();
    // Emitting, that is: from play() until stop() or, without loop, the end of `duration`.
    bool isPlaying() const { return playing_; }
    // Drops every live particle at once.
    void clear() { particles_.clear(); }
    void setSortingOrder(int order) { sortingOrder = order; }

    // For the renderer: draw each as `image`, centred on its position, `size` across, turned by
    // `rotation`, tinted by `color`, in this emitter's `sortingOrder`.
    const std::vector<Particle>& particles() const { return particles_; }

    void onActivated() override;
    void onDeactivated() override;
    bool ticks() const override { return true; }
    void tick(float dt) override;

  private:
    void emit(int count, Random& random);
    void age(float dt);
    void trace(const char* action);

    std::vector<Particle> particles_;
    bool playing_ = false;
    double elapsed_ = 0;  // into the current cycle
    double owed_ = 0;     // particles due but not yet born (fractions carry over)
    int pendingBurst_ = 0;
};

}  // namespace cake
