#include "frontends/sdl/sound/MusicStream.h"

#include "engine/audio/SoundSource.h"

namespace cake {

bool MusicStream::open(const std::string& clip) {
    if (music_ && clip_ == clip) return true;
    if (auto known = isLong_.find(clip); known != isLong_.end() && !known->second) return false;
    auto file = assets_.sound(clip);
    if (!file) {
        isLong_[clip] = false;
        return false;
    }
    // Opening reads only the file's header; the length is known from it without decoding.
    MusicPtr music(Mix_LoadMUS(file->string().c_str()));
    bool isLong = music && Mix_MusicDuration(music.get()) > kLongLoopSeconds;
    isLong_[clip] = isLong;
    if (!isLong) return false;
    stop();
    music_ = std::move(music);
    clip_ = clip;
    return true;
}

bool MusicStream::play(SoundSource& source, int level, bool paused) {
    if (!source.loop || (owner_ && owner_ != &source && isPlaying())) return false;
    if (!open(source.clip)) return false;
    // The level is set while the stream is silent, so nothing blips at a stale volume.
    Mix_HaltMusic();
    applied_ = -1;
    setLevel(level);
    if (Mix_PlayMusic(music_.get(), -1) != 0) {
        stop();
        return false;
    }
    if (paused) Mix_PauseMusic();
    owner_ = &source;
    return true;
}

bool MusicStream::isPlaying() const {
    return owner_ && Mix_PlayingMusic();
}

void MusicStream::setLevel(int level) {
    if (level == applied_) return;
    // The stream's level has the channels' scale: a tune at a given level is exactly as loud
    // streamed as it was decoded (both go through the same sample scaling in the mixer).
    Mix_VolumeMusic(level);
    applied_ = level;
}

void MusicStream::stop() {
    if (music_) Mix_HaltMusic();
    music_.reset();
    clip_.clear();
    owner_ = nullptr;
    applied_ = -1;
}

}  // namespace cake
