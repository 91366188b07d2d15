/*
 * Finds the game's font files and turns lines of text into cached white textures, ready to be
 * tinted. locate() picks a file for each weight, the constructor makes sure SDL_ttf is running,
 * and get() opens a weight through face() the first time a line needs it. Each rendered line is
 * kept in a map under its text, point size, weight and outline. get() stamps a line with the
 * current frame number, and nextFrame() advances that number and drops the lines whose stamp has
 * grown old.
 */
#include "frontends/sdl/drawing/TextLibrary.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace cake {

namespace fs = std::filesystem;

namespace {
// Faces are opened and measured at this size; cap heights come in whole pixels, so the ratio is
// known to a hundredth.
constexpr int kMeasureSize = 100;
// Lines not painted for this many frames (about five seconds) are let go.
constexpr std::uint64_t kKeepFrames = 300;
// The outline is a tenth of a capital letter's height: clear at a glance, never a blob.
constexpr float kOutlineShare = 0.1f;
}  // namespace

// The order is the preference: locate() takes the first file that opens. The last entry is where
// Android keeps its system fonts.
std::vector<fs::path> TextLibrary::searchList(const fs::path& assetRoot, bool bold) {
    const char* comic = bold ? "ComicNeue-Bold" : "ComicNeue-Regular";
    const char* dejavu = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    return {
        assetRoot / "fonts" / (std::string(comic) + ".otf"),
        assetRoot / "fonts" / (std::string(comic) + ".ttf"),
        fs::path("/usr/share/fonts/opentype/comic-neue") / (std::string(comic) + ".otf"),
        fs::path("/usr/share/fonts/truetype/comic-neue") / (std::string(comic) + ".ttf"),
        fs::path("/usr/local/share/fonts") / (std::string(comic) + ".otf"),
        fs::path("/usr/share/fonts/truetype/dejavu") / dejavu,
        fs::path("/usr/share/fonts/TTF") / dejavu,
        fs::path("/usr/share/fonts/dejavu") / dejavu,
        fs::path("/system/fonts") / (bold ? "Roboto-Bold.ttf" : "Roboto-Regular.ttf"),
    };
}

namespace {
// Whether the font library can open the file: a damaged font is no font, whatever its name.
bool opens(const fs::path& file, std::string& why) {
    // Started here if need be and left running, since TTF_OpenFont fails before TTF_Init; the
    // constructor makes the same check and then finds it started.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        why = std::string("the font library did not start: ") + TTF_GetError();
        return false;
    }
    FontPtr font(TTF_OpenFont(file.string().c_str(), kMeasureSize));
    if (!font) why = TTF_GetError();
    return font != nullptr;
}
}  // namespace

std::optional<TextLibrary::FontFiles> TextLibrary::locate(const fs::path& assetRoot,
                                                          const std::optional<fs::path>& chosen,
                                                          std::string& error) {
    // Passing an error code picks the filesystem calls that report failure instead of throwing, so
    // an unreadable folder counts as a file that is not there.
    std::error_code ec;
    std::string why;
    if (chosen) {
        // Only a plain file: a device or a pipe would be read without end, or never answer.
        if (!fs::exists(*chosen, ec))
            error = "font file " + chosen->string() + ": no such file";
        else if (!fs::is_regular_file(*chosen, ec))
            error = "font file " + chosen->string() + ": not a regular file";
        else if (!opens(*chosen, why))
            error = "font file " + chosen->string() + ": cannot be opened: " + why;
        else
            return FontFiles{*chosen, *chosen};
        // A chosen font that fails ends the search: the usual list is not tried in its place.
        return std::nullopt;
    }
    // Files that exist but do not open are gathered here, so the error can tell a damaged font
    // from an absent one.
    std::string passedOver;
    auto first = [&](bool bold) -> std::optional<fs::path> {
        for (auto& p : searchList(assetRoot, bold)) {
            if (!fs::is_regular_file(p, ec)) continue;
            if (opens(p, why)) return p;
            passedOver += "; " + p.string() + " cannot be opened: " + why;
        }
        return std::nullopt;
    };
    auto bold = first(true);
    if (!bold) {
        error = "no font file found; looked for";
        for (auto& p : searchList(assetRoot, true)) {
            error += ' ';
            error += p.string();
        }
        error += " (install fonts-comic-neue)" + passedOver;
        return std::nullopt;
    }
    // The regular weight is only a nicety: without it, the bold one serves for all text.
    return FontFiles{first(false).value_or(*bold), *bold};
}

// Opens the file twice because size and outline are settings of the font handle: with a handle of
// its own, the fill is never rendered with the outline's width.
std::optional<TextLibrary::Face> TextLibrary::open(const fs::path& file) {
    Face face;
    face.fill.reset(TTF_OpenFont(file.string().c_str(), kMeasureSize));
    face.outline.reset(TTF_OpenFont(file.string().c_str(), kMeasureSize));
    if (!face.fill || !face.outline) return std::nullopt;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    // Cap height is read off the letter H: a top at 70 pixels gives 70 / 100 = 0.7. If the font
    // has no usable H, the default ratio in Face stands.
    if (TTF_GlyphMetrics32(face.fill.get(), 'H', &minx, &maxx, &miny, &maxy, &advance) == 0 &&
        maxy > 0)
        face.capRatio = static_cast<float>(maxy) / kMeasureSize;
    TTF_SetFontHinting(face.fill.get(), TTF_HINTING_LIGHT);
    TTF_SetFontHinting(face.outline.get(), TTF_HINTING_LIGHT);
    TTF_SetFontWrappedAlign(face.fill.get(), TTF_WRAPPED_ALIGN_CENTER);
    TTF_SetFontWrappedAlign(face.outline.get(), TTF_WRAPPED_ALIGN_CENTER);
    return face;
}

TextLibrary::TextLibrary(SDL_Renderer* renderer, const FontFiles& files)
    : renderer_(renderer), files_(files) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0)
        throw std::runtime_error(std::string("the font library did not start: ") + TTF_GetError());
}

TextLibrary::Face* TextLibrary::face(bool bold) {
    std::optional<Face>& face = bold ? bold_ : regular_;
    bool& tried = bold ? boldTried_ : regularTried_;
    if (!tried) {
        // Set before opening, so a file that fails is not opened again for every line of text.
        tried = true;
        face = open(bold ? files_.bold : files_.regular);
    }
    return face ? &*face : nullptr;
}

namespace {
TexturePtr render(SDL_Renderer* renderer, TTF_Font* font, const std::string& text) {
    SDL_Color white{255, 255, 255, 255};
    // Text with line breaks needs the wrapped call; its width of 0 breaks lines only at the
    // newlines, and open() has set them to be centred.
    SurfacePtr s(text.find('\n') == std::string::npos
                     ? TTF_RenderUTF8_Blended(font, text.c_str(), white)
                     : TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0));
    if (!s) return nullptr;
    TexturePtr t(SDL_CreateTextureFromSurface(renderer, s.get()));
    if (t) {
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
    }
    return t;
}
}  // namespace

const TextLibrary::Line* TextLibrary::get(const std::string& text, float capPixels, bool bold,
                                          bool outlined) {
    Face* opened = face(bold);
    if (!opened) return nullptr;
    Face& face = *opened;
    // Converts the wanted cap height to a point size: 42 pixels at a ratio of 0.7 gives 60 points.
    // The key holds the rounded size, so nearby heights that round alike share one texture.
    int points = std::clamp(static_cast<int>(std::lround(capPixels / face.capRatio)), 1, 2000);
    auto key = std::make_tuple(text, points, bold, outlined);
    if (auto it = lines_.find(key); it != lines_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    // One handle serves every size of its weight, so the size is set before each render, and
    // before the ascent is read below.
    if (TTF_SetFontSize(face.fill.get(), points) != 0) return nullptr;
    Line line;
    line.fill = render(renderer_, face.fill.get(), text);
    if (!line.fill) return nullptr;
    // Width and height are those of the fill texture alone; the outline's texture is not measured.
    SDL_QueryTexture(line.fill.get(), nullptr, nullptr, &line.width, &line.height);
    line.ascent = static_cast<float>(TTF_FontAscent(face.fill.get()));
    // Worked out from the rounded size, so it can differ a little from capPixels: 20 pixels at 0.7
    // becomes 29 points, which stand 20.3 high.
    line.capHeight = face.capRatio * points;
    if (outlined) {
        // At least one pixel, or small text would lose its outline: a cap height of 4 gives 0.4,
        // which rounds to 0.
        line.outlinePixels = std::max(1, static_cast<int>(std::lround(capPixels * kOutlineShare)));
        TTF_SetFontSize(face.outline.get(), points);
        TTF_SetFontOutline(face.outline.get(), line.outlinePixels);
        line.outline = render(renderer_, face.outline.get(), text);
    }
    line.lastUsed = frame_;
    // Map entries do not move when others are added, so the pointer holds until nextFrame() evicts
    // the line or clear() empties the map.
    return &(lines_[key] = std::move(line));
}

void TextLibrary::nextFrame() {
    ++frame_;
    // The whole map is walked only on every 60th frame, so a line can outstay kKeepFrames a
    // little: one last used in frame 10 is past its time from frame 311 and goes in frame 360.
    if (frame_ % 60 != 0) return;
    std::erase_if(
        lines_, [this](const auto& entry) { return entry.second.lastUsed + kKeepFrames < frame_; });
}

}  // namespace cake
