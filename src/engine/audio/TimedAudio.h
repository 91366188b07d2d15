#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/base/Clock.h"

namespace cake {

// Audio without a sound card: nothing is heard, but each sound "plays" for its clip's length of
// game time, so scripts that wait for a sound to end behave as they do with real audio.
class TimedAudio : public AudioOutput {
  public:
    // lengthOf: seconds a clip lasts (the headless game reads it from the sound files).
    TimedAudio(const Clock& clock, std::function<double(const std::string& clip)> lengthOf)
        : clock_(clock), lengthOf_(std::move(lengthOf)) {}

    void play(SoundSource& source) override;
    void stop(SoundSource& source) override;
    bool isPlaying(const SoundSource& source) const override;
    void forget(SoundSource& source) override;
    size_t playingCount() const override;
    void setListenerVolume(float v) override { volume_ = v; }
    float listenerVolume() const override { return volume_; }

  private:
    const Clock& clock_;
    std::function<double(const std::string&)> lengthOf_;
    std::map<const SoundSource*, double> endsAt_;  // infinity while looping
    std::vector<double> orphansEndAt_;             // one-shots whose objects are gone
    float volume_ = 1;
};

}  // namespace cake
