#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/sdl/SdlPtr.h"
#include "platform/services/AssetPaths.h"

namespace cake {

class Log;

// The game's sounds, decoded by SDL_mixer into the open device's format on first use. A recorded
// WAV or OGG in the assets wins over the one made at build time (AssetPaths decides). A clip
// that is missing or cannot be decoded is reported once, naming the file, and stays silent.
class ClipBank {
  public:
    ClipBank(const AssetPaths& assets, Log& log) : assets_(assets), log_(log) {}

    // Null when the clip cannot be had. Needs the mixer open.
    Mix_Chunk* get(const std::string& clip);
    void clear() { chunks_.clear(); }

  private:
    AssetPaths assets_;
    Log& log_;
    std::map<std::string, ChunkPtr, std::less<>> chunks_;
    std::set<std::string, std::less<>> failed_;
};

}  // namespace cake
