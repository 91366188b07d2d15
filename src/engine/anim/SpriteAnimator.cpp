/*
 * Plays named lists of pictures by writing the current frame's image into the renderer on the same
 * object. Clips come from the scene file through readClips; play() picks one, start() resets the
 * playback state, and tick() adds up time and turns it into a frame number for show(). A clip that
 * does not loop ends on its last frame, then calls the completion handler and after it the
 * listeners. Those listeners last for one playback: starting another clip or stopping drops them
 * uncalled.
 */
#include "engine/anim/SpriteAnimator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "engine/base/Clock.h"
#include "engine/core/ClassTable.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Log.h"
#include "engine/services/Services.h"

namespace cake {

namespace {

// The code after each ctx.fail relies on it not returning: c["name"] on a constant object, for
// one, is undefined when the key is absent. Unknown keys are refused, so a misspelt "fsp" is
// reported instead of leaving the default rate in place.
std::vector<SpriteClip> readClips(const nlohmann::json& v, FieldContext& ctx) {
    if (!v.is_array())
        ctx.fail("expected a list of clips {\"name\", \"frames\", \"fps\", \"loop\"}");
    static const std::set<std::string> keys = {"name", "frames", "fps", "loop"};
    std::vector<SpriteClip> out;
    std::set<std::string> names;
    for (auto& c : v) {
        if (!c.is_object())
            ctx.fail("a clip is an object {\"name\", \"frames\", \"fps\", \"loop\"}");
        for (auto& [k, _] : c.items())
            if (!keys.count(k)) ctx.fail("a clip has no key \"" + k + "\"");
        SpriteClip clip;
        if (!c.contains("name")) ctx.fail("every clip needs a \"name\"");
        clip.name = fields::readString(c["name"], ctx);
        if (clip.name.empty() || !names.insert(clip.name).second)
            ctx.fail("clip names must be non-empty and different: \"" + clip.name + "\"");
        if (!c.contains("frames")) ctx.fail("clip \"" + clip.name + "\" needs \"frames\"");
        clip.frames = fields::readImages(c["frames"], ctx);
        if (clip.frames.empty()) ctx.fail("clip \"" + clip.name + "\" has no frames");
        if (c.contains("fps")) clip.fps = fields::readFloat(c["fps"], ctx);
        // Written as a negation so that a NaN is refused along with zero and negative rates;
        // tick() multiplies by this number.
        if (!(clip.fps > 0)) ctx.fail("clip \"" + clip.name + "\" needs a positive fps");
        if (c.contains("loop")) clip.loop = fields::readBool(c["loop"], ctx);
        out.push_back(std::move(clip));
    }
    return out;
}

}  // namespace

const ClassInfo& SpriteAnimator::classInfo() {
    static const ClassInfo info =
        ClassTable<SpriteAnimator>("SpriteAnimator")
            .custom("clips", "clip list",
                    [](SpriteAnimator& a, const nlohmann::json& v, FieldContext& ctx) {
                        a.clips = readClips(v, ctx);
                    })
            .field("defaultClip", &SpriteAnimator::defaultClip)
            .field("playOnStart", &SpriteAnimator::playOnStart)
            .validate([](const SpriteAnimator& a, FieldContext& ctx) {
                // An empty defaultClip is allowed and means the first clip, as defaultClipInfo()
                // has it.
                if (!a.defaultClip.empty() && !a.findClip(a.defaultClip))
                    ctx.fail("defaultClip \"" + a.defaultClip + "\" is not one of the clips");
                if (a.playOnStart && a.clips.empty()) ctx.fail("playOnStart needs a clip to play");
            })
            .build();
    return info;
}

// The pointer leads into clips, so it is good only until that list changes.
const SpriteClip* SpriteAnimator::findClip(std::string_view name) const {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

const SpriteClip* SpriteAnimator::defaultClipInfo() const {
    if (defaultClip.empty()) return clips.empty() ? nullptr : &clips.front();
    return findClip(defaultClip);
}

// A clip that is already playing is left to run on, not restarted. A paused clip still counts as
// playing, so this does not wake it; resume() does.
void SpriteAnimator::play() {
    const SpriteClip* clip = defaultClipInfo();
    if (!clip || (playing_ && currentClip() == clip)) return;
    start(*clip);
}

// False means there is no such clip, and whatever was playing goes on undisturbed. True covers a
// clip that was already running.
bool SpriteAnimator::play(std::string_view clipName) {
    const SpriteClip* clip = findClip(clipName);
    if (!clip) return false;
    if (!(playing_ && currentClip() == clip)) start(*clip);
    return true;
}

void SpriteAnimator::start(const SpriteClip& clip) {
    listeners_.clear();
    // The index comes from pointer subtraction, so the argument must be an element of clips and
    // never a copy.
    current_ = static_cast<int>(&clip - clips.data());
    time_ = 0;
    playing_ = true;
    paused_ = false;
    // No frame has this number, so show(0) cannot take the first picture for one already shown and
    // skip it.
    frame_ = -1;
    show(0);
}

void SpriteAnimator::pause() {
    if (playing_) paused_ = true;
}

void SpriteAnimator::resume() {
    paused_ = false;
}

// The last picture stays on the object, since only the playback state is reset.
void SpriteAnimator::stop() {
    listeners_.clear();
    playing_ = false;
    paused_ = false;
}

// Repeated calls with the same frame return early, so the image is written only when the frame
// changes. A SpriteRenderer takes precedence over a UiImage when the object has both.
void SpriteAnimator::show(int frame) {
    const SpriteClip* clip = currentClip();
    if (!clip || frame == frame_ || frame < 0 || frame >= static_cast<int>(clip->frames.size()))
        return;
    frame_ = frame;
    const std::string& image = clip->frames[static_cast<size_t>(frame)];
    if (auto* r = object().get<SpriteRenderer>())
        r->image = image;
    else if (auto* u = object().get<UiImage>())
        u->image = image;
}

// Only the first activation may start the default clip; hiding and showing the object later does
// not replay it.
void SpriteAnimator::onActivated() {
    if (startedOnce_) return;
    startedOnce_ = true;
    if (playOnStart) play();
}

void SpriteAnimator::tick(float dt) {
    const SpriteClip* clip = currentClip();
    if (!playing_ || paused_ || !clip || clip->frames.empty()) return;
    time_ += dt;
    const auto count = static_cast<int>(clip->frames.size());
    // The epsilon lets a sum of time steps that rounding left a hair short of the length still
    // count as finished.
    if (!clip->loop && time_ + Clock::kEpsilon >= clip->length()) {
        show(count - 1);
        // Cleared before any callback runs; otherwise a handler that plays the same clip again
        // would be told it is still running and nothing would restart.
        playing_ = false;
        paused_ = false;
        // Taken first: the handler may start the clip again, and with it new listeners.
        auto listeners = std::exchange(listeners_, {});
        if (onComplete_) {
            // The handler is a script's; a prop missing there must not stop the whole frame.
            auto handler = onComplete_;  // it may replace itself while it runs
            try {
                handler();
            } catch (const std::exception& e) {
                if (auto* scene = object().scene(); scene && scene->services())
                    scene->services()->log.error("SpriteAnimator on \"" + object().name() +
                                                 "\", completion handler: " + e.what());
            }
        }
        // These run even when the handler threw, and only those registered for the playback that
        // just ended are called.
        for (auto& listener : listeners) listener();
        return;
    }
    // With 4 frames at 10 fps, 0.75 s gives frame number 7: a looping clip shows 7 % 4 = 3, while
    // a clip that plays once is held at its last frame. The epsilon keeps a time just under a
    // frame boundary from showing the previous picture for one tick more.
    int frame = static_cast<int>(std::floor((time_ + Clock::kEpsilon) * clip->fps));
    show(clip->loop ? frame % count : std::min(frame, count - 1));
}

}  // namespace cake
