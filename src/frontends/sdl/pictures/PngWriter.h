#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace cake {

// A surface as the bytes of a PNG file, made in memory by the image library's own writer: what
// the gallery keeps never passes through a file of ours on the way.
class PngWriter {
  public:
    // Nothing, and why, when the image library cannot write it.
    static std::optional<std::string> encode(SDL_Surface* surface, std::string& why);
};

}  // namespace cake
