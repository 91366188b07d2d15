/*
 * Runs one particle effect frame by frame. play() only arms the emission and its opening burst;
 * tick() ages the live particles first, then emits the burst and the steady flow, so newborns end
 * the frame at their birthplace and first move on the next tick. Live particles go on ageing after
 * the emission ends, because tick() calls age() whether playing or not. Births need the scene's
 * Random service; ageing does not.
 */
#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "engine/base/Clock.h"
#include "engine/core/ClassTable.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Random.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"

namespace cake {

const ClassInfo& ParticleEmitter::classInfo() {
    using E = ParticleEmitter;
    static const ClassInfo info =
        ClassTable<E>("ParticleEmitter")
            .image("image", &E::image)
            .field("rate", &E::rate)
            .field("burst", &E::burst)
            .field("loop", &E::loop)
            .field("duration", &E::duration)
            .field("lifetime", &E::lifetime)
            .field("speed", &E::speed)
            .field("direction", &E::direction)
            .field("spread", &E::spread)
            .field("radius", &E::radius)
            .field("gravity", &E::gravity)
            .field("sizeStart", &E::sizeStart)
            .field("sizeEnd", &E::sizeEnd)
            .field("colorStart", &E::colorStart)
            .field("colorEnd", &E::colorEnd)
            .field("spin", &E::spin)
            .field("sortingOrder", &E::sortingOrder)
            .field("maxParticles", &E::maxParticles)
            .field("playOnAwake", &E::playOnAwake)
            .validate([](const E& e, FieldContext& ctx) {
                if (e.image.empty()) ctx.fail("a ParticleEmitter needs an \"image\"");
                if (e.rate < 0 || e.burst < 0 || e.maxParticles < 0)
                    ctx.fail("rate, burst and maxParticles cannot be negative");
                // Exactly kMostParticles still passes. emit() applies the ceiling again to
                // maxParticles, because the fields are public and can be set without coming
                // through here.
                if (e.rate > kMostParticles || e.burst > kMostParticles ||
                    e.maxParticles > kMostParticles)
                    ctx.fail("rate, burst and maxParticles are at most " +
                             std::to_string(kMostParticles));
                // Written as a negation so that NaN fails too; `lifetime <= 0` would let it
                // through.
                if (!(e.lifetime > 0)) ctx.fail("lifetime must be positive");
                if (e.duration < 0) ctx.fail("duration cannot be negative");
                if (e.speed.x > e.speed.y || e.spin.x > e.spin.y)
                    ctx.fail("speed and spin are [min, max]");
                if (e.sizeStart < 0 || e.sizeEnd < 0 || e.radius < 0)
                    ctx.fail("sizes and radius cannot be negative");
            })
            .build();
    return info;
}

namespace {
// Null while the object stands in no scene, so callers check before use.
Services* servicesOf(const Component& c) {
    return c.object().scene() ? c.object().scene()->services() : nullptr;
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
}  // namespace

void ParticleEmitter::trace(const char* action) {
    if (auto* s = servicesOf(*this))
        s->trace.emit("particles", {{"name", object().name()}, {"action", action}});
}

void ParticleEmitter::play() {
    if (playing_) return;
    playing_ = true;
    // stop() and the natural end leave both counters as they stood, so a new run has to zero them.
    elapsed_ = 0;
    owed_ = 0;
    // Born in the simulation stage of this frame, where the emitter stands by then.
    pendingBurst_ = burst;
    trace("play");
}

void ParticleEmitter::stop() {
    if (!playing_) return;
    playing_ = false;
    // Calls off a burst that no tick has emitted yet: play() and stop() between two ticks give no
    // births.
    pendingBurst_ = 0;
    trace("stop");
}

void ParticleEmitter::onActivated() {
    if (playOnAwake && enabled()) play();
}

void ParticleEmitter::onDeactivated() {
    // A hidden effect is gone, not frozen: shown again it starts clean.
    playing_ = false;
    pendingBurst_ = 0;
    particles_.clear();
}

void ParticleEmitter::age(float dt) {
    for (auto& p : particles_) p.age += dt;
    // Erasing comes before the division by lifetime below: a survivor's age is under its lifetime,
    // so that lifetime is not zero.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    for (auto& p : particles_) {
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.rotation = std::fmod(p.rotation + p.spin * dt, 360.0f);
        // Size and colour are worked out afresh from the emitter's current fields, so changing
        // those alters particles already in flight. With sizes 0.2 to 0, a particle at age 0.5 of
        // lifetime 1 has size 0.1.
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        p.size = lerp(sizeStart, sizeEnd, t);
        p.color = {lerp(colorStart.r, colorEnd.r, t), lerp(colorStart.g, colorEnd.g, t),
                   lerp(colorStart.b, colorEnd.b, t), lerp(colorStart.a, colorEnd.a, t)};
    }
}

void ParticleEmitter::emit(int count, Random& random) {
    // Births are cut to the room left: 195 alive under a cap of 200 leaves 5. The room is negative
    // if the cap was lowered below the live count, hence the test for zero or less.
    count = std::min(count,
                     std::min(maxParticles, kMostParticles) - static_cast<int>(particles_.size()));
    if (count <= 0) return;
    Vec3 origin = object().position();
    float turn = object().rotation().z;
    constexpr float kRad = std::numbers::pi_v<float> / 180;
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = origin;
        if (radius > 0) {
            // Square root of the draw: even over the disc, not bunched at its centre.
            float r = radius * std::sqrt(random.range(0, 1));
            float a = random.range(0, 360) * kRad;
            p.position = p.position + Vec3{r * std::cos(a), r * std::sin(a), 0};
        }
        // The spread is split evenly about the direction: 90 with a spread of 30 draws from 75 to
        // 105 degrees, plus the emitter's own turn.
        float angle = (direction + turn + random.range(-spread / 2, spread / 2)) * kRad;
        float v = random.range(speed.x, speed.y);
        p.velocity = {v * std::cos(angle), v * std::sin(angle), 0};
        p.lifetime = lifetime;
        p.size = sizeStart;
        p.color = colorStart;
        if (spin.x != 0 || spin.y != 0) {
            p.spin = random.range(spin.x, spin.y);
            p.rotation = random.range(0, 360);
        }
        particles_.push_back(p);
    }
}

void ParticleEmitter::tick(float dt) {
    age(dt);
    if (!playing_) return;
    auto* services = servicesOf(*this);
    if (!services) return;
    Random& random = services->random;
    if (pendingBurst_ > 0) {
        emit(pendingBurst_, random);
        pendingBurst_ = 0;
    }
    // Emit for the part of this frame that lies inside the emission.
    double span = dt;
    // Decided before elapsed_ moves on, as the span below needs the old value. From 0.95 with dt
    // 0.1 and duration 1, only 0.05 seconds still emit. A duration of 0 gives the burst alone.
    bool ends = !loop && elapsed_ + dt + Clock::kEpsilon >= duration;
    if (ends) span = std::max(0.0, duration - elapsed_);
    owed_ += rate * span;
    // Whole particles are born and the fraction waits: rate 10 at 0.016 seconds owes 0.16 a frame,
    // so the seventh frame reaches 1.12, bears one and keeps 0.12. The epsilon can round a hair
    // upwards, hence the clamp at zero. Births refused by the cap are dropped, not owed.
    int due = static_cast<int>(std::floor(owed_ + Clock::kEpsilon));
    owed_ = std::max(0.0, owed_ - due);
    emit(due, random);
    elapsed_ += dt;
    if (ends) {
        playing_ = false;
        return;
    }
    // Subtracting rather than zeroing carries the overrun into the next cycle: 1.02 of 1 second
    // leaves 0.02. At most one cycle closes per tick.
    if (loop && duration > 0 && elapsed_ + Clock::kEpsilon >= duration) {
        elapsed_ -= duration;
        emit(burst, random);
    }
}

}  // namespace cake
