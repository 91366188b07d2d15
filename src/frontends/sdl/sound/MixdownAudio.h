#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Limiter.h"
#include "engine/base/Clock.h"
#include "frontends/sdl/sound/ClipBank.h"
#include "frontends/sdl/sound/WavFileWriter.h"

namespace cake {

// What the headless game would have played, written to a WAV file: 44.1 kHz, 16-bit stereo.
//
// Clips are decoded by SDL_mixer exactly as the window's sound is (the mixer is opened on SDL's
// silent "dummy" device for that), but the mix is our own: every frame, the sources that play are
// summed up to the game clock's present, each at its volume times the listener volume, looping
// or ending as the window would. Being driven by the game clock, the file is the same on every
// run, and a sound "plays" for exactly its length of game time, as the timed model has it. The
// mix ends in the same limiter as the window's, so the file holds what a listener would hear.
// Every clip is decoded whole here, the long tune too: the window streams that one from its file
// to save memory, but SDL_mixer's music stream can only be heard through the device, never read
// back to be mixed by the game clock, and a file rendered once is no place to save 3 MiB.
class MixdownAudio : public AudioOutput {
  public:
    static constexpr int kSampleRate = 44100;

    // Null, with `error`, when the mixer or the file cannot be opened.
    static std::unique_ptr<MixdownAudio> open(const Clock& clock, const AssetPaths& assets,
                                              Log& log, const std::filesystem::path& file,
                                              std::string& error);
    ~MixdownAudio() override;

    void play(SoundSource& source) override;
    void stop(SoundSource& source) override;
    bool isPlaying(const SoundSource& source) const override;
    void forget(SoundSource& source) override;
    size_t playingCount() const override { return voices_.size(); }
    void setListenerVolume(float volume) override { listener_ = volume; }
    float listenerVolume() const override { return listener_; }
    void update() override { mixUntil(clock_.time); }

    // Mixes up to game time `t` and closes the file; false if it could not be written.
    bool finish();

  private:
    struct Voice {
        const SoundSource* source = nullptr;    // null once its object is gone
        float volume = 1;                       // the source's, as it was when it went
        const std::int16_t* samples = nullptr;  // interleaved stereo
        size_t frames = 0;
        size_t at = 0;
        bool loop = false;
    };
    MixdownAudio(const Clock& clock, const AssetPaths& assets, Log& log)
        : clock_(clock), clips_(assets, log) {}
    void mixUntil(double t);
    void limitAndWrite(size_t frames);

    const Clock& clock_;
    ClipBank clips_;
    WavFileWriter wav_;
    Limiter limiter_{kSampleRate, 2};
    std::uint64_t mixed_ = 0;                            // frames of game time mixed
    std::uint64_t lateFrames_ = limiter_.delayFrames();  // still to cut from the file's start
    std::vector<Voice> voices_;
    std::vector<float> mix_;
    std::vector<std::int16_t> out_;
    float listener_ = 1;
    bool finished_ = false;
};

}  // namespace cake
