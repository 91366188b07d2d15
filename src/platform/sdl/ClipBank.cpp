/*
 * Decodes a sound the first time it is asked for and keeps it by name; names that failed are
 * remembered, so asking again returns null without another search or log entry.
 */
#include "platform/sdl/ClipBank.h"

#include "platform/services/Log.h"

namespace cake {

Mix_Chunk* ClipBank::get(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second.get();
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
    // The bank keeps ownership: the returned pointer is good until clear() or the bank's end.
    return (chunks_[clip] = std::move(chunk)).get();
}

}  // namespace cake
