/*
 * Plays a game without a window in fixed steps and reports on it through trace probes and
 * screenshots. run() hands each frame the input due by its end, steps the engine, then takes the
 * probes and shots whose time has come. Probes, shots and input are each walked once by an index
 * that only moves forward, so all three must be in time order. The exit code is 0 when all went
 * well, 2 when the engine failed and 3 when a screenshot was not made.
 */
#include "frontends/headless/HeadlessRunner.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundSource.h"
#include "engine/core/Scene.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Log.h"
#include "engine/services/Quit.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"

namespace cake {

namespace {
nlohmann::json vec(Vec3 v) {
    // Five decimals hide the noise of widening a float: 0.1f becomes 0.10000000149 as a double and
    // is reported as 0.1.
    auto r = [](float f) { return std::round(static_cast<double>(f) * 1e5) / 1e5; };
    return nlohmann::json::array({r(v.x), r(v.y), r(v.z)});
}

// Angles are reported between -180 and 180 so that a swing reads as +15 / -15, not 345.
Vec3 signedAngles(Vec3 a) {
    // Only angles above 180 are shifted: 345 gives -15, while 180 stays 180.
    auto s = [](float d) { return d > 180.0f ? d - 360.0f : d; };
    return {s(a.x), s(a.y), s(a.z)};
}
}  // namespace

void HeadlessRunner::emitProbe(Engine& engine, const std::string& name) {
    auto& trace = engine.services().trace;
    SceneObject* o = engine.scene().findAny(name);
    if (!o) {
        trace.emit("probe", {{"name", name}, {"found", false}});
        return;
    }
    nlohmann::json f = {{"name", name},
                        {"found", true},
                        {"position", vec(o->position())},
                        {"scale", vec(o->localScale())},
                        {"rotation", vec(signedAngles(o->rotation()))},
                        {"active", o->activeInHierarchy()}};
    // With both components on one object, `image` comes from the SpriteRenderer, while `fill`
    // below still comes from the UiImage.
    if (auto* s = o->get<SpriteRenderer>())
        f["image"] = s->image;
    else if (auto* u = o->get<UiImage>())
        f["image"] = u->image;
    if (auto* u = o->get<UiImage>()) f["fill"] = u->fillAmount();
    if (auto* t = o->get<TextMesh>()) f["text"] = t->text;
    if (auto* e = o->get<ParticleEmitter>()) f["emitting"] = e->isPlaying();
    if (auto* a = o->get<SoundSource>()) f["playing"] = a->isPlaying();
    trace.emit("probe", f);
}

int HeadlessRunner::run(const Options& options) {
    auto probes = options.probes;
    auto shots = options.screenshots;
    // Sorted copies, since the options are const; entries with equal times keep the order they
    // were given in.
    std::stable_sort(probes.begin(), probes.end(), [](auto& a, auto& b) { return a.t < b.t; });
    std::stable_sort(shots.begin(), shots.end(), [](auto& a, auto& b) { return a.t < b.t; });
    size_t nextProbe = 0, nextShot = 0, nextInput = 0;
    static const std::vector<InputScript::Event> none;
    const auto& inputs = options.input ? options.input->events() : none;
    auto& clock = engine_.clock();
    int status = 0;

    auto observe = [&] {
        // A loop rather than a single test, because several probes may fall due within one frame.
        while (nextProbe < probes.size() && clock.reached(probes[nextProbe].t))
            emitProbe(engine_, probes[nextProbe++].name);
        while (nextShot < shots.size() && clock.reached(shots[nextShot].t)) {
            const auto& shot = shots[nextShot++];
            if (!renderTo) {
                engine_.services().log.error("screenshots need the renderer; none was made of " +
                                             shot.file);
                // A failed shot doesn't stop the run; it only marks the exit code.
                status = 3;
            } else if (!renderTo(shot.file)) {
                status = 3;
            }
        }
    };

    // Before the first step, so that a probe due at the clock's starting time sees the scene
    // before any frame has run.
    observe();
    while (!clock.reached(options.seconds) && !engine_.services().quit.requested() &&
           !(stopRequested && stopRequested())) {
        // Input stamped up to the end of the coming frame arrives in that frame.
        double frameEnd = clock.time + kStep * clock.timeScale;
        // With a time scale of 0.5 the coming frame covers 1/120 of a game second, so events up to
        // that much ahead are taken.
        while (nextInput < inputs.size() && inputs[nextInput].t <= frameEnd + Clock::kEpsilon) {
            const auto& e = inputs[nextInput++];
            if (e.isKey) {
                engine_.input().backKey();
                continue;
            }
            Vec2 screen = e.point;
            // Converted at delivery rather than at parsing, because the result depends on the
            // camera as it stands before this frame.
            if (e.world) screen = engine_.camera().worldToScreen({e.point.x, e.point.y, 0});
            engine_.input().pointer(e.phase, screen);
        }
        if (beforeFrame) beforeFrame();
        engine_.step(kStep);
        // A failed engine ends the run at once: no afterFrame, no probes of that frame, and 2
        // replaces a 3 noted earlier.
        if (engine_.failure()) return 2;
        if (afterFrame) afterFrame();
        observe();
    }
    // A picture asked for after the run ended (its time past --seconds, or the robot's rounds
    // done first) was not made: that is a failed screenshot, not a quiet success.
    for (; nextShot < shots.size(); ++nextShot) {
        engine_.services().log.error("the run ended at " + std::to_string(clock.time) +
                                     " s, before the screenshot " + shots[nextShot].file);
        status = 3;
    }
    return status;
}

}  // namespace cake
