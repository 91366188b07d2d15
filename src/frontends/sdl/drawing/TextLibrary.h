#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "frontends/sdl/window/SdlPtr.h"

namespace cake {

// Text rendering: the game's font, and a texture cache of the lines of text drawn with it. Text
// is rendered white and tinted when painted, so a colour change costs nothing; a line not painted
// for a while is evicted.
class TextLibrary {
  public:
    struct FontFiles {
        std::filesystem::path regular;
        std::filesystem::path bold;
    };
    struct Line {
        TexturePtr fill;
        TexturePtr outline;  // null without an outline
        int width = 0, height = 0;
        int outlinePixels = 0;
        float ascent = 0;     // pixels from the top of the line to the baseline
        float capHeight = 0;  // pixels a capital letter stands above the baseline
        std::uint64_t lastUsed = 0;
    };

    // Where the game looks for its font, in order: beside the assets, then the system's font
    // folders (Comic Neue, then DejaVu Sans). No font configuration library is involved.
    static std::vector<std::filesystem::path> searchList(const std::filesystem::path& assetRoot,
                                                         bool bold);
    // The font files to use: `chosen` for both weights if given, else the first of each search
    // list that the font library opens (a damaged file is passed over for the next). Empty with
    // `error` naming every file tried when there is none.
    static std::optional<FontFiles> locate(const std::filesystem::path& assetRoot,
                                           const std::optional<std::filesystem::path>& chosen,
                                           std::string& error);

    // The files are opened when their first line is drawn (a scene without text, the splash,
    // starts without that work); locate() has made sure they open. Throws std::runtime_error when
    // the font library does not start.
    TextLibrary(SDL_Renderer* renderer, const FontFiles& files);

    // A line whose capital letters stand `capPixels` high; null if it cannot be drawn.
    const Line* get(const std::string& text, float capPixels, bool bold, bool outlined);
    void nextFrame();
    void clear() { lines_.clear(); }

  private:
    struct Face {
        FontPtr fill;
        FontPtr outline;
        float capRatio = 0.7f;  // cap height per point of size
    };
    // The face of a weight, opened the first time; null when its file would not open.
    Face* face(bool bold);
    static std::optional<Face> open(const std::filesystem::path& file);

    SDL_Renderer* renderer_;
    FontFiles files_;
    std::optional<Face> regular_, bold_;
    bool regularTried_ = false, boldTried_ = false;
    std::uint64_t frame_ = 1;
    std::map<std::tuple<std::string, int, bool, bool>, Line> lines_;
};

}  // namespace cake
