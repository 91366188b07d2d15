/*
 * Passes a sound component's calls to the AudioOutput found through its object's scene, and notes
 * scripted plays and stops in the trace. It keeps no playing state of its own: isPlaying asks the
 * output each time. Without a scene or services the calls do nothing and isPlaying is false.
 */
#include "engine/audio/SoundSource.h"

#include "engine/audio/AudioOutput.h"
#include "engine/core/ClassTable.h"
#include "engine/core/Scene.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"

namespace cake {

const ClassInfo& SoundSource::classInfo() {
    static const ClassInfo info = ClassTable<SoundSource>("SoundSource")
                                      .sound("clip", &SoundSource::clip)
                                      .field("loop", &SoundSource::loop)
                                      .field("playOnAwake", &SoundSource::playOnAwake)
                                      .field("volume", &SoundSource::volume)
                                      .build();
    return info;
}

namespace {
// Looked up afresh on each call and null for an object outside a scene, so every caller checks it
// first.
Services* servicesOf(const Component& c) {
    return c.object().scene() ? c.object().scene()->services() : nullptr;
}
}  // namespace

void SoundSource::play() {
    auto* s = servicesOf(*this);
    if (!s) return;
    s->trace.emit("sound", {{"name", object().name()}, {"action", "play"}});
    s->audio.play(*this);
}

void SoundSource::stop() {
    auto* s = servicesOf(*this);
    if (!s) return;
    // Asked before the stop below, which would change the answer; a stop that silences nothing
    // leaves no trace entry.
    if (s->audio.isPlaying(*this))
        s->trace.emit("sound", {{"name", object().name()}, {"action", "stop"}});
    s->audio.stop(*this);
}

bool SoundSource::isPlaying() const {
    auto* s = servicesOf(*this);
    return s && s->audio.isPlaying(*this);
}

void SoundSource::onActivated() {
    // There is no "once" flag here, so the sound starts again at each activation.
    if (playOnAwake && enabled()) play();
}

// Goes straight to the output, so this silence is not traced as a "stop".
void SoundSource::onDeactivated() {
    // A hidden object falls silent, as it would in any engine.
    if (auto* s = servicesOf(*this)) s->audio.stop(*this);
}

void SoundSource::onRemoved() {
    if (auto* s = servicesOf(*this)) s->audio.forget(*this);
}

}  // namespace cake
