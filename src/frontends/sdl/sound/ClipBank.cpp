/*
 * Looks clips up by name, decoding a file the first time it is asked for and handing out a pointer
 * the bank still owns. Each request renews the clip's time stamp, by which idle clips are later
 * let go, so a caller's pointer lasts only until its clip is evicted or the bank cleared.
 */
#include "frontends/sdl/sound/ClipBank.h"

#include <set>

#include "engine/services/Log.h"

namespace cake {

Mix_Chunk* ClipBank::get(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) {
        it->second.askedMs = SDL_GetTicks64();
        return it->second.chunk.get();
    }
    // Names that failed once are answered here without another file search or log line; `clear()`
    // does not forget them.
    if (clip.empty() || failed_.count(clip)) return nullptr;
    auto file = assets_.sound(clip);
    if (!file) {
        failed_.insert(clip);
        log_.error("sound \"" + clip + "\": no file " +
                   (assets_.root() / "sounds" / (clip + ".wav")).string() + " (nor .ogg), nor " +
                   (assets_.generated() / "sounds" / (clip + ".wav")).string());
        return nullptr;
    }
    ChunkPtr chunk(Mix_LoadWAV(file->string().c_str()));
    if (!chunk) {
        failed_.insert(clip);
        log_.error("sound file " + file->string() + ": cannot be decoded: " + Mix_GetError());
        return nullptr;
    }
    Held& held = chunks_[clip];
    held.chunk = std::move(chunk);
    held.askedMs = SDL_GetTicks64();
    return held.chunk.get();
}

size_t ClipBank::letGoIdle(Uint64 idleMs) {
    // A channel playing out a clip whose source is gone still reads it: it stays.
    std::set<const Mix_Chunk*> sounding;
    int channels = Mix_AllocateChannels(-1);
    for (int ch = 0; ch < channels; ++ch)
        if (Mix_Playing(ch)) sounding.insert(Mix_GetChunk(ch));
    Uint64 now = SDL_GetTicks64();
    // With `idleMs` 0 every clip goes except those a channel is sounding.
    return std::erase_if(chunks_, [&](const auto& entry) {
        const Held& held = entry.second;
        return now - held.askedMs >= idleMs && !sounding.count(held.chunk.get());
    });
}

}  // namespace cake
