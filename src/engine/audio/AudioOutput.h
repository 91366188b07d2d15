#pragma once

#include <cstddef>
#include <string>

namespace cake {

class SoundSource;

// Where sound sources are heard. The SDL front end mixes them; without a window they are timed
// from the clip lengths so that "is it still playing?" answers the same way.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual void play(SoundSource& source) = 0;
    virtual void stop(SoundSource& source) = 0;
    virtual bool isPlaying(const SoundSource& source) const = 0;
    // The source is going away with its object. A one-shot it started plays on to its end (the
    // click of a button that ends its scene is heard), owned by no one and beyond stopping; a
    // loop has no end and falls silent at once.
    virtual void forget(SoundSource& source) = 0;
    // Sounds playing now, those whose objects are gone included.
    virtual size_t playingCount() const = 0;
    // Sound on and off for the whole game: 1 or 0, applied at once to everything playing.
    virtual void setListenerVolume(float volume) = 0;
    virtual float listenerVolume() const = 0;
    // Called once a frame after the clock advanced.
    virtual void update() {}
    // The sound device went away (headphones pulled, a call took it): the game goes on silently.
    virtual void deviceLost() {}
    // A sound device is there again: the loops that were playing start again, and every other
    // sound is picked up from the next one played.
    virtual void deviceReturned() {}
    // The game is out of sight on a phone: every sound holds where it is until it comes back.
    virtual void setPaused(bool) {}
};

}  // namespace cake
