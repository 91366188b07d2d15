#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Limiter.h"
#include "frontends/sdl/sound/ClipBank.h"
#include "frontends/sdl/sound/MusicStream.h"

namespace cake {

// Sound through SDL_mixer: each playing source holds one mixer channel and a decoded clip, but a
// long looping tune takes the mixer's music stream and is read from its file as it plays
// (MusicStream has the rule). The listener volume scales every channel and the stream at once;
// a source's own volume is read again each frame, so a fade written by a script is heard. Loops
// that were playing when the device went come back with it. The whole mix, tune included, ends in
// a limiter (the one the headless mixdown uses), so sounds that pile up never clip.
class MixerAudio : public AudioOutput {
  public:
    // SDL_mixer adds its channels up in 16 bits and clips what goes over; every channel is mixed
    // at half its level so that several loud sounds at once still fit, and the limiter at the end
    // of the mix brings the level back and keeps the peaks under its ceiling.
    static constexpr float kHeadroom = 0.5f;

    // Null, with `error` saying why, when no sound device can be opened.
    static std::unique_ptr<MixerAudio> open(const AssetPaths& assets, Log& log, std::string& error);
    // The sound system without its device yet: the game plays on as if the device had gone
    // (loops asked for are noted, one-shots are not heard) until openDevice() brings it. A page
    // opens its device after its first frame: opening it, and decoding the first clips, would
    // otherwise come before anything is on the screen. Null when there is no sound system.
    static std::unique_ptr<MixerAudio> withoutDevice(const AssetPaths& assets, Log& log,
                                                     std::string& error);
    ~MixerAudio() override;

    void play(SoundSource& source) override;
    void stop(SoundSource& source) override;
    bool isPlaying(const SoundSource& source) const override;
    void forget(SoundSource& source) override;
    size_t playingCount() const override;
    void setListenerVolume(float volume) override;
    float listenerVolume() const override { return listener_; }
    void update() override;
    void deviceLost() override;
    void deviceReturned() override;
    void setPaused(bool paused) override;
    bool hasDevice() const { return open_; }
    // For a sound system made withoutDevice: the device opened and the loops asked for so far
    // started. False, with a line in the log, when no device opens; the game goes on silent.
    bool openDevice();

  private:
    MixerAudio(const AssetPaths& assets, Log& log)
        : clips_(assets, log), stream_(assets), log_(log) {}
    int channelOf(const SoundSource& source) const;
    int levelOf(float volume) const;
    void applyVolume(int channel);
    void releaseChannel(const SoundSource& source);
    bool openMixerDevice();
    // A device just opened: the limiter for its format, the channels, the pause as it stands.
    void setUpDevice();
    void playLostLoops();
    // The limiter is made for the device's rate and channels each time a device opens.
    void startLimiter();
    static void limit(void* self, Uint8* stream, int bytes);
    int limiterChannels() const { return limiterChannels_; }

    ClipBank clips_;
    MusicStream stream_;
    Uint64 sweptMs_ = 0;
    Log& log_;
    float listener_ = 1;
    bool open_ = true;
    bool notOpenedYet_ = false;  // made withoutDevice, and openDevice not called yet
    bool paused_ = false;
    // By channel: who plays there (null when no one, or when its object went and the one-shot
    // plays out), at what volume the source last asked for, whether it loops, and the volume the
    // channel was last given.
    std::vector<SoundSource*> owners_;
    std::vector<float> volumes_;
    std::vector<bool> looping_;
    std::vector<int> applied_;
    std::map<const SoundSource*, int> channels_;
    // Loops heard when the device went, or asked for while there was none: they play again once
    // a device is back, unless stopped or forgotten meanwhile.
    std::vector<SoundSource*> lostLoops_;
    std::unique_ptr<Limiter> limiter_;
    int limiterChannels_ = 1;
    std::vector<float> limiting_;  // the device thread's scratch
};

}  // namespace cake
