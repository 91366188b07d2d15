// svgpreview: looks at the game's SVG art the way the game does.
//
// Every picture goes through SDL2_image (IMG_Load, or its sized SVG loader when a scale
// other than the native 100 px per world unit is asked for), so a shape the game's
// rasteriser skips is missing here too. Pictures can be written one by one, or composed
// at world positions onto one stage-sized PNG so that a whole screen can be judged,
// optionally inside a wider or taller window with the themed frame around the stage.
//
//   svgpreview [--ppu N] IN.svg OUT.png
//   svgpreview [--ppu N] --out-dir DIR IN.svg...
//   svgpreview --stage OUT.png [--ppu N] [--window W:H] [--frame TILE.svg] [--grid]
//              [--backdrop RRGGBB] FILE.svg@X,Y[,SCALE]...
//
// World units: the stage spans x -6.667..6.667 and y -3.75..3.75 with y up; 100 SVG
// units are one world unit; an image is placed with the centre of its viewBox on its
// position, as the game's sprite renderer does.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr double kStageHalfWidth = 20.0 / 3.0;
constexpr double kStageHalfHeight = 3.75;
constexpr double kNativePpu = 100.0;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct Placement {
    std::filesystem::path file;
    double x = 0.0;
    double y = 0.0;
    double scale = 1.0;
};

struct Options {
    double ppu = kNativePpu;
    std::optional<std::filesystem::path> stageOut;
    std::optional<std::filesystem::path> outDir;
    std::optional<double> windowAspect;
    std::optional<std::filesystem::path> frameTile;
    bool grid = false;
    Uint32 backdrop = 0x808080;
    std::vector<std::string> positional;
};

struct OpaqueBounds {
    int minX = 0;
    int minY = 0;
    int maxX = -1;
    int maxY = -1;
    long count = 0;
    bool empty() const { return count == 0; }
};

void printUsage() {
    std::fputs(
        "usage:\n"
        "  svgpreview [--ppu N] IN.svg OUT.png\n"
        "  svgpreview [--ppu N] --out-dir DIR IN.svg...\n"
        "  svgpreview --stage OUT.png [--ppu N] [--window W:H] [--frame TILE.svg] [--grid]\n"
        "             [--backdrop RRGGBB] FILE.svg@X,Y[,SCALE]...\n"
        "N is pixels per world unit (default 100 = one pixel per SVG unit).\n",
        stderr);
}

std::optional<double> parseNumber(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string_view> splitOn(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) {
            break;
        }
        start = at + 1;
    }
    return parts;
}

// "file.svg@x,y[,scale]". The last '@' splits, so a folder name with '@' still works.
std::optional<Placement> parsePlacement(const std::string& text) {
    size_t at = text.rfind('@');
    if (at == std::string::npos || at == 0) {
        return std::nullopt;
    }
    Placement placement;
    placement.file = text.substr(0, at);
    auto numbers = splitOn(std::string_view(text).substr(at + 1), ',');
    if (numbers.size() < 2 || numbers.size() > 3) {
        return std::nullopt;
    }
    auto x = parseNumber(numbers[0]);
    auto y = parseNumber(numbers[1]);
    if (!x || !y) {
        return std::nullopt;
    }
    placement.x = *x;
    placement.y = *y;
    if (numbers.size() == 3) {
        auto scale = parseNumber(numbers[2]);
        if (!scale || *scale <= 0.0) {
            return std::nullopt;
        }
        placement.scale = *scale;
    }
    return placement;
}

std::optional<double> parseAspect(std::string_view text) {
    auto parts = splitOn(text, ':');
    if (parts.size() != 2) {
        return std::nullopt;
    }
    auto w = parseNumber(parts[0]);
    auto h = parseNumber(parts[1]);
    if (!w || !h || *w <= 0.0 || *h <= 0.0) {
        return std::nullopt;
    }
    return *w / *h;
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto needValue = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "svgpreview: %s needs a value\n", argv[i]);
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--ppu") {
            const char* value = needValue();
            // 0 stands for "no number": it fails the range check below. (Reading an optional
            // here trips GCC 12's false -Wmaybe-uninitialized at -Os.)
            double ppu = value ? parseNumber(value).value_or(0.0) : 0.0;
            if (ppu < 1.0 || ppu > 2000.0) {
                std::fputs("svgpreview: --ppu wants a number from 1 to 2000\n", stderr);
                return std::nullopt;
            }
            options.ppu = ppu;
        } else if (arg == "--stage") {
            const char* value = needValue();
            if (!value) {
                return std::nullopt;
            }
            options.stageOut = value;
        } else if (arg == "--out-dir") {
            const char* value = needValue();
            if (!value) {
                return std::nullopt;
            }
            options.outDir = value;
        } else if (arg == "--window") {
            const char* value = needValue();
            auto aspect = value ? parseAspect(value) : std::nullopt;
            if (!aspect) {
                std::fputs("svgpreview: --window wants W:H, e.g. 4:3 or 21:9\n", stderr);
                return std::nullopt;
            }
            options.windowAspect = aspect;
        } else if (arg == "--frame") {
            const char* value = needValue();
            if (!value) {
                return std::nullopt;
            }
            options.frameTile = value;
        } else if (arg == "--grid") {
            options.grid = true;
        } else if (arg == "--backdrop") {
            const char* value = needValue();
            if (!value) {
                return std::nullopt;
            }
            std::string_view hex = value;
            unsigned int rgb = 0;
            auto [ptr, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), rgb, 16);
            if (hex.size() != 6 || ec != std::errc{} || ptr != hex.data() + hex.size()) {
                std::fputs("svgpreview: --backdrop wants six hex digits\n", stderr);
                return std::nullopt;
            }
            options.backdrop = rgb;
        } else if (arg == "--help" || arg == "-h") {
            printUsage();
            std::exit(0);
        } else if (arg.starts_with("--")) {
            std::fprintf(stderr, "svgpreview: unknown option %s\n", argv[i]);
            return std::nullopt;
        } else {
            options.positional.emplace_back(arg);
        }
    }
    return options;
}

bool looksLikeSvg(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        std::fprintf(stderr, "svgpreview: no such file: %s\n", path.string().c_str());
        return false;
    }
    if (path.extension() != ".svg") {
        std::fprintf(stderr, "svgpreview: not an .svg file: %s\n", path.string().c_str());
        return false;
    }
    return true;
}

SurfacePtr toArgb(SurfacePtr surface) {
    if (!surface) {
        return surface;
    }
    SurfacePtr converted(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (converted) {
        SDL_SetSurfaceBlendMode(converted.get(), SDL_BLENDMODE_BLEND);
    }
    return converted;
}

// At the native scale this is exactly the game's IMG_Load; at any other scale the sized
// loader rasterises the same parsed drawing at the asked pixel size.
SurfacePtr loadSvg(const std::filesystem::path& path, double ppu) {
    if (!looksLikeSvg(path)) {
        return nullptr;
    }
    SurfacePtr native(IMG_Load(path.string().c_str()));
    if (!native) {
        std::fprintf(stderr, "svgpreview: SDL2_image could not load %s: %s\n",
                     path.string().c_str(), IMG_GetError());
        return nullptr;
    }
    if (std::abs(ppu - kNativePpu) < 1e-9) {
        return toArgb(std::move(native));
    }
    int width = std::max(1, static_cast<int>(std::lround(native->w * ppu / kNativePpu)));
    int height = std::max(1, static_cast<int>(std::lround(native->h * ppu / kNativePpu)));
    SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
    if (!rw) {
        std::fprintf(stderr, "svgpreview: cannot open %s: %s\n", path.string().c_str(),
                     SDL_GetError());
        return nullptr;
    }
    SurfacePtr sized(IMG_LoadSizedSVG_RW(rw, width, height));
    SDL_RWclose(rw);
    if (!sized) {
        std::fprintf(stderr, "svgpreview: SDL2_image could not rasterise %s: %s\n",
                     path.string().c_str(), IMG_GetError());
        return nullptr;
    }
    SurfacePtr converted = toArgb(std::move(sized));
    // The sized loader rounds its float scale up, so it can hand back one empty row or
    // column more than asked (121 px for 120). Trim it, or tiles show a seam every tile.
    if (converted && (converted->w > width || converted->h > height)) {
        SurfacePtr trimmed(
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
        if (trimmed) {
            SDL_SetSurfaceBlendMode(converted.get(), SDL_BLENDMODE_NONE);
            SDL_Rect area{0, 0, width, height};
            SDL_BlitSurface(converted.get(), &area, trimmed.get(), nullptr);
            SDL_SetSurfaceBlendMode(trimmed.get(), SDL_BLENDMODE_BLEND);
            return trimmed;
        }
    }
    return converted;
}

Uint8 alphaAt(const SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
    return static_cast<Uint8>(pixel >> 24);
}

OpaqueBounds opaqueBounds(SDL_Surface* surface) {
    OpaqueBounds bounds;
    bounds.minX = surface->w;
    bounds.minY = surface->h;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            if (alphaAt(surface, x, y) > 8) {
                ++bounds.count;
                bounds.minX = std::min(bounds.minX, x);
                bounds.minY = std::min(bounds.minY, y);
                bounds.maxX = std::max(bounds.maxX, x);
                bounds.maxY = std::max(bounds.maxY, y);
            }
        }
    }
    SDL_UnlockSurface(surface);
    return bounds;
}

bool savePng(SDL_Surface* surface, const std::filesystem::path& out) {
    std::error_code ec;
    if (out.has_parent_path()) {
        std::filesystem::create_directories(out.parent_path(), ec);
    }
    if (IMG_SavePNG(surface, out.string().c_str()) != 0) {
        std::fprintf(stderr, "svgpreview: cannot write %s: %s\n", out.string().c_str(),
                     IMG_GetError());
        return false;
    }
    return true;
}

// Prints what a reviewer wants to know before opening the picture: its size in world
// units, how much of it is drawn, and whether the drawing runs into the edge of its own
// viewBox (fine for backgrounds and tiles, a missing margin for a prop).
void describe(const std::filesystem::path& file, SDL_Surface* surface, double ppu) {
    OpaqueBounds bounds = opaqueBounds(surface);
    double total = static_cast<double>(surface->w) * surface->h;
    std::printf("%s: %dx%d px = %.2f x %.2f world units, %.0f%% drawn", file.string().c_str(),
                surface->w, surface->h, surface->w / ppu, surface->h / ppu,
                100.0 * bounds.count / total);
    if (bounds.empty()) {
        std::printf(", NOTHING VISIBLE\n");
        return;
    }
    bool touches = bounds.minX == 0 || bounds.minY == 0 || bounds.maxX == surface->w - 1 ||
                   bounds.maxY == surface->h - 1;
    std::printf(", drawing %.2f x %.2f%s\n", (bounds.maxX - bounds.minX + 1) / ppu,
                (bounds.maxY - bounds.minY + 1) / ppu, touches ? ", touches the edge" : "");
}

int renderOne(const std::filesystem::path& in, const std::filesystem::path& out, double ppu) {
    SurfacePtr surface = loadSvg(in, ppu);
    if (!surface) {
        return 1;
    }
    describe(in, surface.get(), ppu);
    return savePng(surface.get(), out) ? 0 : 1;
}

void fill(SDL_Surface* surface, const SDL_Rect& rect, Uint32 rgb, Uint8 alpha = 255) {
    SDL_FillRect(
        surface, &rect,
        SDL_MapRGBA(surface->format, (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, alpha));
}

// A faint line every world unit and stronger axes, for checking a layout by eye.
void drawGrid(SDL_Surface* stage, double ppu) {
    SDL_Surface* lines =
        SDL_CreateRGBSurfaceWithFormat(0, stage->w, stage->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!lines) {
        return;
    }
    SDL_FillRect(lines, nullptr, SDL_MapRGBA(lines->format, 0, 0, 0, 0));
    double originX = kStageHalfWidth * ppu;
    double originY = kStageHalfHeight * ppu;
    for (int unit = -7; unit <= 7; ++unit) {
        int x = static_cast<int>(std::lround(originX + unit * ppu));
        int y = static_cast<int>(std::lround(originY - unit * ppu));
        Uint8 alpha = unit == 0 ? 200 : 90;
        fill(lines, SDL_Rect{x, 0, 1, stage->h}, 0x203040, alpha);
        fill(lines, SDL_Rect{0, y, stage->w, 1}, 0x203040, alpha);
    }
    SDL_SetSurfaceBlendMode(lines, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(lines, nullptr, stage, nullptr);
    SDL_FreeSurface(lines);
}

// Tiles the frame picture from the window's centre outwards, so that the pattern sits
// the same way around the stage on every window shape.
void tileFrame(SDL_Surface* canvas, SDL_Surface* tile) {
    int offsetX = (canvas->w / 2) % tile->w - tile->w;
    int offsetY = (canvas->h / 2) % tile->h - tile->h;
    for (int y = offsetY; y < canvas->h; y += tile->h) {
        for (int x = offsetX; x < canvas->w; x += tile->w) {
            SDL_Rect at{x, y, tile->w, tile->h};
            SDL_BlitSurface(tile, nullptr, canvas, &at);
        }
    }
}

int composeStage(const Options& options) {
    std::vector<Placement> placements;
    for (const std::string& text : options.positional) {
        auto placement = parsePlacement(text);
        if (!placement) {
            std::fprintf(stderr, "svgpreview: expected FILE.svg@X,Y[,SCALE], got %s\n",
                         text.c_str());
            return 2;
        }
        placements.push_back(*placement);
    }
    const double ppu = options.ppu;
    const int stageW = static_cast<int>(std::lround(2.0 * kStageHalfWidth * ppu));
    const int stageH = static_cast<int>(std::lround(2.0 * kStageHalfHeight * ppu));
    SurfacePtr stage(
        SDL_CreateRGBSurfaceWithFormat(0, stageW, stageH, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!stage) {
        std::fprintf(stderr, "svgpreview: %s\n", SDL_GetError());
        return 1;
    }
    fill(stage.get(), SDL_Rect{0, 0, stageW, stageH}, options.backdrop);

    int failures = 0;
    for (const Placement& placement : placements) {
        SurfacePtr image = loadSvg(placement.file, ppu * placement.scale);
        if (!image) {
            ++failures;
            continue;
        }
        double centreX = (placement.x + kStageHalfWidth) * ppu;
        double centreY = (kStageHalfHeight - placement.y) * ppu;
        SDL_Rect at{static_cast<int>(std::lround(centreX - image->w / 2.0)),
                    static_cast<int>(std::lround(centreY - image->h / 2.0)), image->w, image->h};
        // The stage is a hard window: anything drawn past its edge is lost on some
        // screen, so say so instead of letting it slip by.
        OpaqueBounds bounds = opaqueBounds(image.get());
        if (!bounds.empty()) {
            int left = at.x + bounds.minX;
            int top = at.y + bounds.minY;
            int right = at.x + bounds.maxX + 1;
            int bottom = at.y + bounds.maxY + 1;
            bool fullStage = image->w >= stageW - 2 && image->h >= stageH - 2;
            if (!fullStage && (left < 0 || top < 0 || right > stageW || bottom > stageH)) {
                std::printf("clipped: %s at (%.3f, %.3f) runs past the stage edge\n",
                            placement.file.string().c_str(), placement.x, placement.y);
            }
            std::printf("%s at (%.3f, %.3f): world box x %.2f..%.2f, y %.2f..%.2f\n",
                        placement.file.filename().string().c_str(), placement.x, placement.y,
                        left / ppu - kStageHalfWidth, right / ppu - kStageHalfWidth,
                        kStageHalfHeight - bottom / ppu, kStageHalfHeight - top / ppu);
        }
        SDL_BlitSurface(image.get(), nullptr, stage.get(), &at);
    }
    if (options.grid) {
        drawGrid(stage.get(), ppu);
    }

    SurfacePtr result = std::move(stage);
    if (options.windowAspect) {
        double aspect = *options.windowAspect;
        int canvasW = stageW;
        int canvasH = stageH;
        if (aspect * stageH > stageW) {
            canvasW = static_cast<int>(std::lround(aspect * stageH));
        } else {
            canvasH = static_cast<int>(std::lround(stageW / aspect));
        }
        SurfacePtr canvas(
            SDL_CreateRGBSurfaceWithFormat(0, canvasW, canvasH, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!canvas) {
            std::fprintf(stderr, "svgpreview: %s\n", SDL_GetError());
            return 1;
        }
        fill(canvas.get(), SDL_Rect{0, 0, canvasW, canvasH}, 0x404040);
        if (options.frameTile) {
            SurfacePtr tile = loadSvg(*options.frameTile, ppu);
            if (tile) {
                tileFrame(canvas.get(), tile.get());
            } else {
                ++failures;
            }
        }
        SDL_Rect at{(canvasW - stageW) / 2, (canvasH - stageH) / 2, stageW, stageH};
        SDL_SetSurfaceBlendMode(result.get(), SDL_BLENDMODE_NONE);
        SDL_BlitSurface(result.get(), nullptr, canvas.get(), &at);
        result = std::move(canvas);
    }
    if (!savePng(result.get(), *options.stageOut)) {
        return 1;
    }
    std::printf("wrote %s (%dx%d)\n", options.stageOut->string().c_str(), result->w, result->h);
    return failures == 0 ? 0 : 1;
}

int renderMany(const Options& options) {
    int failures = 0;
    for (const std::string& text : options.positional) {
        std::filesystem::path in = text;
        std::filesystem::path out = *options.outDir / in.filename().replace_extension(".png");
        failures += renderOne(in, out, options.ppu);
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    auto options = parseOptions(argc, argv);
    if (!options) {
        printUsage();
        return 2;
    }
    // Only surfaces are made here; no window, so no video driver is needed.
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "svgpreview: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    int status = 2;
    if (options->stageOut) {
        status = composeStage(*options);
    } else if (options->outDir && !options->positional.empty()) {
        status = renderMany(*options);
    } else if (options->positional.size() == 2) {
        status = renderOne(options->positional[0], options->positional[1], options->ppu);
    } else {
        printUsage();
    }
    IMG_Quit();
    SDL_Quit();
    return status;
}
