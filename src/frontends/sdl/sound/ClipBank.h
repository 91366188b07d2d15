#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/services/AssetPaths.h"
#include "frontends/sdl/window/SdlPtr.h"

namespace cake {

class Log;

// The sound clip cache: the game's sounds, decoded by SDL_mixer into the open device's format on
// first use. A recorded WAV or OGG in the assets wins over the one made at build time (AssetPaths
// decides). A clip that is missing or cannot be decoded is reported once, naming the file, and
// stays silent. Decoded clips are held while they are wanted; one not asked for in a while is
// evicted. (In the window a long looping tune is not decoded here at all: MusicStream reads it from
// its file.)
class ClipBank {
  public:
    ClipBank(const AssetPaths& assets, Log& log) : assets_(assets), log_(log) {}

    // Null when the clip cannot be had. Needs the mixer open.
    Mix_Chunk* get(const std::string& clip);
    void clear() { chunks_.clear(); }
    // Lets go of every clip not asked for in `idleMs` that no mixer channel is sounding; one
    // asked for again is decoded afresh. Returns how many were let go.
    size_t letGoIdle(Uint64 idleMs);
    size_t size() const { return chunks_.size(); }

  private:
    struct Held {
        ChunkPtr chunk;
        Uint64 askedMs = 0;
    };
    AssetPaths assets_;
    Log& log_;
    std::map<std::string, Held, std::less<>> chunks_;
    std::set<std::string, std::less<>> failed_;
};

}  // namespace cake
