#pragma once

#include <map>
#include <string>

#include "engine/services/AssetPaths.h"
#include "frontends/sdl/window/SdlPtr.h"

namespace cake {

class SoundSource;

// SDL_mixer's one music stream, lent to a long looping tune so that it is read from its file a
// little at a time as it plays instead of held decoded whole (the menu's 19 s tune would hold
// 1.7 MiB). The rule: a looping source whose clip plays for longer than `kLongLoopSeconds` takes
// the stream while it is free; anything else, or a second long loop while it is taken, is a
// decoded clip as before. A clip the stream cannot open is left to the decoded path, which
// reports a missing or broken file, so each is reported once.
class MusicStream {
  public:
    static constexpr double kLongLoopSeconds = 5;

    explicit MusicStream(const AssetPaths& assets) : assets_(assets) {}

    // Starts `source` on the stream from the beginning at `level` (0 to MIX_MAX_VOLUME), paused
    // if `paused`. False, with nothing changed, when the rule gives it a decoded clip instead.
    // Needs the mixer open.
    bool play(SoundSource& source, int level, bool paused);
    bool owns(const SoundSource& source) const { return owner_ == &source; }
    SoundSource* owner() const { return owner_; }
    bool isPlaying() const;
    void setLevel(int level);
    // Silences the stream and closes its file; the lengths learnt are kept.
    void stop();

  private:
    // Opens the clip's file on the stream when it is a long one; remembers which are not.
    bool open(const std::string& clip);

    AssetPaths assets_;
    // Clips looked at once: whether each is long enough to stream.
    std::map<std::string, bool, std::less<>> isLong_;
    MusicPtr music_;
    std::string clip_;
    SoundSource* owner_ = nullptr;
    int applied_ = -1;
};

}  // namespace cake
