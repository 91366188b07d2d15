#include "frontends/sdl/sound/MixerAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/SoundSource.h"
#include "engine/services/Log.h"

namespace cake {

namespace {
constexpr int kFirstChannels = 32;
constexpr int kSampleRate = 44100;
// A short buffer keeps a tap's click close to the finger.
constexpr int kBufferFrames = 1024;
// A clip not played for this long is let go (a scene's effects once the next scene is under
// way); it is decoded again, in a few milliseconds, should it be wanted after all.
constexpr Uint64 kIdleClipMs = 20000;

// Nothing the game plays is placed left or right, so it is mixed in one channel: every clip is
// held decoded at half the size a stereo mix would need, and SDL spreads the mix over the
// device's speakers. The rate may follow the device's; the channels stay ours.
int openMixer() {
    return Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 1, kBufferFrames, nullptr,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
}

bool startSoundSystem(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound system: ") + SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    return true;
}
}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::open(const AssetPaths& assets, Log& log,
                                             std::string& error) {
    if (!startSoundSystem(error)) return nullptr;
    if (openMixer() != 0) {
        error = std::string("no sound device: ") + Mix_GetError();
        // The sound system is left up until the game ends: shutting it down now would wait on
        // SDL's device watcher (up to a tenth of a second) before the first frame.
        Mix_Quit();
        return nullptr;
    }
    std::unique_ptr<MixerAudio> audio(new MixerAudio(assets, log));
    audio->setUpDevice();
    return audio;
}

std::unique_ptr<MixerAudio> MixerAudio::withoutDevice(const AssetPaths& assets, Log& log,
                                                      std::string& error) {
    if (!startSoundSystem(error)) return nullptr;
    std::unique_ptr<MixerAudio> audio(new MixerAudio(assets, log));
    audio->open_ = false;
    audio->notOpenedYet_ = true;
    return audio;
}

bool MixerAudio::openDevice() {
    notOpenedYet_ = false;
    if (open_) return true;
    open_ = openMixerDevice();
    if (!open_) {
        log_.error(std::string("no sound device: ") + Mix_GetError() +
                   "; the game goes on without sound");
        return false;
    }
    playLostLoops();
    return true;
}

MixerAudio::~MixerAudio() {
    stream_.stop();
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    clips_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudio::channelOf(const SoundSource& source) const {
    auto it = channels_.find(&source);
    if (it == channels_.end()) return -1;
    int ch = it->second;
    return ch >= 0 && ch < static_cast<int>(owners_.size()) && owners_[ch] == &source ? ch : -1;
}

int MixerAudio::levelOf(float volume) const {
    return static_cast<int>(
        std::lround(std::clamp(volume * listener_, 0.0f, 1.0f) * kHeadroom * MIX_MAX_VOLUME));
}

void MixerAudio::startLimiter() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_SetPostMix(nullptr, nullptr);
    if (format != AUDIO_S16SYS) {
        // Not the format asked for (SDL_mixer converts for the device itself, so this is not
        // expected): the mix goes out as SDL_mixer makes it.
        limiter_.reset();
        return;
    }
    limiterChannels_ = std::max(1, channels);
    limiter_ = std::make_unique<Limiter>(rate, limiterChannels_);
    Mix_SetPostMix(&MixerAudio::limit, this);
}

// Runs on the sound device's thread, which alone touches the limiter once it is set up.
void MixerAudio::limit(void* self, Uint8* stream, int bytes) {
    auto& audio = *static_cast<MixerAudio*>(self);
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    const size_t count = static_cast<size_t>(bytes) / sizeof(std::int16_t);
    audio.limiting_.resize(count);
    for (size_t i = 0; i < count; ++i) audio.limiting_[i] = samples[i] / (32768.0f * kHeadroom);
    audio.limiter_->process(audio.limiting_.data(), audio.limiting_.data(),
                            count / static_cast<size_t>(audio.limiterChannels()));
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(
            std::clamp(std::lround(audio.limiting_[i] * 32768.0f), -32768L, 32767L));
}

void MixerAudio::applyVolume(int ch) {
    if (const SoundSource* s = owners_[ch])
        volumes_[ch] = s->volume;
    else if (!Mix_Playing(ch))
        return;
    int v = levelOf(volumes_[ch]);
    if (v == applied_[ch]) return;
    Mix_Volume(ch, v);
    applied_[ch] = v;
}

void MixerAudio::releaseChannel(const SoundSource& source) {
    if (int ch = channelOf(source); ch >= 0) {
        Mix_HaltChannel(ch);
        owners_[ch] = nullptr;
    }
    channels_.erase(&source);
}

void MixerAudio::play(SoundSource& source) {
    if (!open_) {
        // No device: the sound is simply not heard, but a loop is picked up when one is back.
        if (source.loop &&
            std::find(lostLoops_.begin(), lostLoops_.end(), &source) == lostLoops_.end())
            lostLoops_.push_back(&source);
        return;
    }
    if (stream_.play(source, levelOf(source.volume), paused_)) {
        releaseChannel(source);
        return;
    }
    // A source that had the stream and now gets a clip (its clip changed, or it no longer
    // loops) leaves the stream free.
    if (stream_.owns(source)) stream_.stop();
    Mix_Chunk* chunk = clips_.get(source.clip);
    if (!chunk) return;
    int ch = channelOf(source);
    if (ch >= 0) {
        Mix_HaltChannel(ch);
    } else {
        for (size_t i = 0; i < owners_.size() && ch < 0; ++i)
            if (!Mix_Playing(static_cast<int>(i))) ch = static_cast<int>(i);
        if (ch < 0) {
            ch = static_cast<int>(owners_.size());
            int n = Mix_AllocateChannels(ch * 2);
            owners_.resize(n, nullptr);
            volumes_.resize(n, 1.0f);
            looping_.resize(n, false);
            applied_.resize(n, -1);
            if (ch >= n) {
                log_.error("sound \"" + source.clip + "\": no free mixer channel");
                return;
            }
        }
    }
    if (owners_[ch] && owners_[ch] != &source) channels_.erase(owners_[ch]);
    owners_[ch] = &source;
    looping_[ch] = source.loop;
    channels_[&source] = ch;
    // The level is set while the channel is silent, so nothing blips at a stale volume.
    applied_[ch] = -1;
    applyVolume(ch);
    if (Mix_PlayChannel(ch, chunk, source.loop ? -1 : 0) < 0) {
        log_.error("sound \"" + source.clip + "\": cannot be played: " + Mix_GetError());
        owners_[ch] = nullptr;
        channels_.erase(&source);
    }
}

void MixerAudio::stop(SoundSource& source) {
    releaseChannel(source);
    if (stream_.owns(source)) stream_.stop();
    std::erase(lostLoops_, &source);
}

bool MixerAudio::isPlaying(const SoundSource& source) const {
    if (stream_.owns(source)) return stream_.isPlaying();
    int ch = channelOf(source);
    return ch >= 0 && Mix_Playing(ch);
}

void MixerAudio::forget(SoundSource& source) {
    // Only loops stream, and a forgotten loop falls silent at once.
    if (stream_.owns(source)) {
        stop(source);
        return;
    }
    int ch = channelOf(source);
    if (ch < 0 || looping_[ch] || !Mix_Playing(ch)) {
        stop(source);
        return;
    }
    // The channel plays on unowned; being busy, it is not handed out again until it ends.
    volumes_[ch] = source.volume;
    owners_[ch] = nullptr;
    channels_.erase(&source);
}

size_t MixerAudio::playingCount() const {
    size_t n = 0;
    for (size_t ch = 0; ch < owners_.size(); ++ch) n += Mix_Playing(static_cast<int>(ch)) != 0;
    return n + (stream_.isPlaying() ? 1 : 0);
}

void MixerAudio::setListenerVolume(float volume) {
    listener_ = std::clamp(volume, 0.0f, 1.0f);
    for (size_t ch = 0; ch < owners_.size(); ++ch) applyVolume(static_cast<int>(ch));
    if (const SoundSource* s = stream_.owner()) stream_.setLevel(levelOf(s->volume));
}

void MixerAudio::deviceLost() {
    if (!open_) return;
    // Whatever was playing has ended for the child: let the game know at once rather than wait
    // on a device that no longer takes samples. The loops are noted, to be heard again.
    for (size_t ch = 0; ch < owners_.size(); ++ch)
        if (owners_[ch] && looping_[ch] && Mix_Playing(static_cast<int>(ch)))
            lostLoops_.push_back(owners_[ch]);
    if (stream_.isPlaying()) lostLoops_.push_back(stream_.owner());
    stream_.stop();
    Mix_HaltChannel(-1);
    std::fill(owners_.begin(), owners_.end(), nullptr);
    channels_.clear();
    clips_.clear();
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    open_ = false;
    log_.info("the sound device is gone; the game goes on without sound");
}

bool MixerAudio::openMixerDevice() {
    if (openMixer() != 0) return false;
    setUpDevice();
    return true;
}

void MixerAudio::setUpDevice() {
    startLimiter();
    int n = Mix_AllocateChannels(std::max(kFirstChannels, static_cast<int>(owners_.size())));
    owners_.assign(n, nullptr);
    volumes_.assign(n, 1.0f);
    looping_.assign(n, false);
    applied_.assign(n, -1);
    if (paused_) Mix_Pause(-1);
}

void MixerAudio::deviceReturned() {
    // The sound system tells of the devices it finds as it starts: not a device come back, and
    // not yet time to open one.
    if (open_ || notOpenedYet_) return;
    // Clips are made again for the new device, which may want another format.
    open_ = openMixerDevice();
    if (!open_) return;
    log_.info("a sound device is back; sound is on again");
    playLostLoops();
}

void MixerAudio::playLostLoops() {
    auto loops = std::move(lostLoops_);
    lostLoops_.clear();
    for (SoundSource* source : loops) play(*source);
    if (paused_) Mix_Pause(-1);
}

void MixerAudio::setPaused(bool paused) {
    paused_ = paused;
    if (!open_) return;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

void MixerAudio::update() {
    if (Uint64 now = SDL_GetTicks64(); open_ && now - sweptMs_ >= 1000) {
        sweptMs_ = now;
        clips_.letGoIdle(kIdleClipMs);
    }
    for (size_t ch = 0; ch < owners_.size(); ++ch) {
        if (!owners_[ch]) continue;
        if (!Mix_Playing(static_cast<int>(ch))) {
            channels_.erase(owners_[ch]);
            owners_[ch] = nullptr;
            continue;
        }
        applyVolume(static_cast<int>(ch));
    }
    if (const SoundSource* s = stream_.owner()) {
        if (stream_.isPlaying())
            stream_.setLevel(levelOf(s->volume));
        else
            stream_.stop();
    }
}

}  // namespace cake
