/*
 * Mixes the playing voices in software and writes the sum to a WAV file, using SDL_mixer only to
 * decode. `play()` adds a voice that points into the clip's decoded samples; `update()` and
 * `finish()` advance all voices to the game clock, block by block, through the limiter into the
 * file. The clock must outlive this object, and a source must be stopped or forgotten before it
 * goes, since mixing reads its volume through the pointer.
 */
#include "frontends/sdl/sound/MixdownAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundSource.h"

namespace cake {

namespace {
constexpr size_t kBlock = 4096;
constexpr float kFullScale = 32768.0f;
}  // namespace

std::unique_ptr<MixdownAudio> MixdownAudio::open(const Clock& clock, const AssetPaths& assets,
                                                 Log& log, const std::filesystem::path& file,
                                                 std::string& error) {
    // The decoders need an open device; the dummy one plays nothing and needs no sound card.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("the sound system did not start: ") + SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        error = std::string("the sound decoder did not start: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // From here the object owns the open mixer: returning null destroys it, and its destructor
    // closes the device. The failures above have to undo their own steps.
    std::unique_ptr<MixdownAudio> audio(new MixdownAudio(clock, assets, log));
    if (rate != kSampleRate || format != AUDIO_S16SYS || channels != 2) {
        error = "the sound decoder gave " + std::to_string(rate) + " Hz, " +
                std::to_string(channels) + " channels instead of 44100 Hz stereo";
        return nullptr;
    }
    if (!audio->wav_.open(file, kSampleRate, 2)) {
        error = "cannot write the sound file " + file.string();
        return nullptr;
    }
    return audio;
}

// The order matters: `finish()` still mixes from the clips' samples, and the chunks are freed
// while the mixer is still open.
MixdownAudio::~MixdownAudio() {
    finish();
    voices_.clear();
    clips_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Playing a source again restarts it, as its old voice is dropped first, even if the new clip
// cannot be had. The voice begins at the point the mix has reached.
void MixdownAudio::play(SoundSource& source) {
    stop(source);
    Mix_Chunk* chunk = clips_.get(source.clip);
    if (!chunk) return;
    Voice v;
    v.source = &source;
    v.samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    // `alen` is in bytes, and a stereo 16-bit frame takes 4: 176400 bytes are 44100 frames, one
    // second.
    v.frames = chunk->alen / 4;
    v.loop = source.loop;
    if (v.frames > 0) voices_.push_back(v);
}

void MixdownAudio::stop(SoundSource& source) {
    std::erase_if(voices_, [&](const Voice& v) { return v.source == &source; });
}

// A loop would never end without its source, so it is cut; a one-shot plays out at the volume it
// had.
void MixdownAudio::forget(SoundSource& source) {
    std::erase_if(voices_, [&](const Voice& v) { return v.source == &source && v.loop; });
    for (Voice& v : voices_) {
        if (v.source != &source) continue;
        v.volume = source.volume;
        v.source = nullptr;
    }
}

bool MixdownAudio::isPlaying(const SoundSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source == &source; });
}

void MixdownAudio::mixUntil(double t) {
    if (finished_ || !wav_.isOpen()) return;
    // The target is counted from time zero, so rounding does not add up over frames. From 0 to 0.1
    // s it is 4410 frames: a block of 4096, then one of 314. A time already mixed adds nothing.
    auto target = static_cast<std::uint64_t>(std::llround(std::max(0.0, t) * kSampleRate));
    while (mixed_ < target) {
        size_t frames = static_cast<size_t>(std::min<std::uint64_t>(kBlock, target - mixed_));
        mix_.assign(frames * 2, 0.0f);
        for (Voice& v : voices_) {
            float volume = v.source ? v.source->volume : v.volume;
            float gain =
                std::clamp(volume, 0.0f, 1.0f) * std::clamp(listener_, 0.0f, 1.0f) / kFullScale;
            for (size_t i = 0; i < frames; ++i) {
                // Checked before each read, so a loop wraps in mid-block and carries on without a
                // gap.
                if (v.at >= v.frames) {
                    if (!v.loop) break;
                    v.at = 0;
                }
                mix_[2 * i] += v.samples[2 * v.at] * gain;
                mix_[2 * i + 1] += v.samples[2 * v.at + 1] * gain;
                ++v.at;
            }
        }
        std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.at >= v.frames; });
        mixed_ += frames;
        limitAndWrite(frames);
    }
}

void MixdownAudio::limitAndWrite(size_t frames) {
    limiter_.process(mix_.data(), mix_.data(), frames);
    // The limiter hands each frame back a few frames late; the file is cut so that every sound
    // still starts at its own game time.
    size_t skip = static_cast<size_t>(std::min<std::uint64_t>(frames, lateFrames_));
    lateFrames_ -= skip;
    out_.resize((frames - skip) * 2);
    for (size_t i = 0; i < out_.size(); ++i)
        out_[i] = static_cast<std::int16_t>(
            std::clamp(std::lround(mix_[2 * skip + i] * kFullScale), -32768L, 32767L));
    wav_.write(out_.data(), frames - skip);
}

bool MixdownAudio::finish() {
    if (finished_) return true;
    mixUntil(clock_.time);
    // Set only after the mixing, because `mixUntil()` does nothing once it is true.
    finished_ = true;
    if (wav_.isOpen()) {
        // The last frames still inside the limiter are pushed out by as much silence.
        mix_.assign(limiter_.delayFrames() * 2, 0.0f);
        limitAndWrite(limiter_.delayFrames());
    }
    return wav_.close();
}

}  // namespace cake
