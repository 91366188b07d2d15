#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/sdl/ClipBank.h"

namespace cake {

// Sound through SDL_mixer: each playing source holds one mixer channel. The listener volume
// scales every channel at once; a source's own volume is read again each frame, so a fade
// written by a script is heard.
class MixerAudio : public AudioOutput {
  public:
    // Null, with `error` saying why, when no sound device can be opened.
    static std::unique_ptr<MixerAudio> open(const AssetPaths& assets, Log& log, std::string& error);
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

  private:
    MixerAudio(const AssetPaths& assets, Log& log) : clips_(assets, log), log_(log) {}
    int channelOf(const SoundSource& source) const;
    void applyVolume(int channel);
    bool openDevice();

    ClipBank clips_;
    Uint64 sweptMs_ = 0;
    Log& log_;
    float listener_ = 1;
    bool open_ = true;
    bool paused_ = false;
    // By channel: who plays there (null when no one, or when its object went and the one-shot
    // plays out), at what volume the source last asked for, whether it loops, and the volume the
    // channel was last given.
    std::vector<const SoundSource*> owners_;
    std::vector<float> volumes_;
    std::vector<bool> looping_;
    std::vector<int> applied_;
    std::map<const SoundSource*, int> channels_;
};

}  // namespace cake
