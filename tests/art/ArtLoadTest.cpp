/*
 * Loads each picture from artFiles() with SDL_image and compares the resulting surface with the
 * SVG's own viewBox. viewBoxSize() supplies the expected size from the parsed file, and the pixels
 * are then counted by their alpha. A picture that fails to load is reported and skipped, so the
 * rest still get checked.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "art/ArtFiles.h"
#include "svglint/Numbers.h"
#include "svglint/SvgFile.h"

namespace {

using cake::test::artFiles;
using svglint::SvgFile;

// Width and height from the root element, so "0 0 120 80" gives 120 and 80. Without a root, a
// viewBox or exactly four numbers it returns nothing, and the caller skips only the size check.
std::optional<std::pair<double, double>> viewBoxSize(const SvgFile& file) {
    if (file.document.elements.empty()) {
        return std::nullopt;
    }
    const auto& attributes = file.document.elements.front().attributes;
    auto viewBox = attributes.find("viewBox");
    if (viewBox == attributes.end()) {
        return std::nullopt;
    }
    auto numbers = svglint::parseNumbers(viewBox->second);
    if (!numbers || numbers->size() != 4) {
        return std::nullopt;
    }
    return std::pair{(*numbers)[2], (*numbers)[3]};
}

// The same load the game does: every picture must come out of IMG_Load at its viewBox
// size (one pixel per SVG unit) with something visible on it.
TEST(ArtLoad, EveryPictureRasterisesThroughSdlImage) {
    ASSERT_FALSE(artFiles().empty());
    for (const SvgFile& file : artFiles()) {
        SDL_Surface* loaded = IMG_Load(file.path.string().c_str());
        if (loaded == nullptr) {
            ADD_FAILURE() << file.name << ": IMG_Load failed: " << IMG_GetError();
            continue;
        }
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        // Freed before the check below, so the first surface is released even when the conversion
        // failed.
        SDL_FreeSurface(loaded);
        ASSERT_NE(surface, nullptr) << file.name << ": " << SDL_GetError();

        if (auto size = viewBoxSize(file)) {
            EXPECT_NEAR(surface->w, size->first, 1.0) << file.name << ": width in pixels";
            EXPECT_NEAR(surface->h, size->second, 1.0) << file.name << ": height in pixels";
        }

        long visible = 0;
        SDL_LockSurface(surface);
        for (int y = 0; y < surface->h; ++y) {
            // Rows are stepped in bytes by pitch, which may be larger than 4 * w when rows are
            // padded.
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w; ++x) {
                // ARGB8888 keeps alpha in the top byte of the 32-bit value: 0x80FF0000 shifted by
                // 24 gives 0x80, which counts as visible.
                visible += (row[x] >> 24) != 0 ? 1 : 0;
            }
        }
        SDL_UnlockSurface(surface);
        EXPECT_GT(surface->w, 0) << file.name;
        EXPECT_GT(surface->h, 0) << file.name;
        EXPECT_GT(visible, 0) << file.name << ": nothing visible after rasterising";
        SDL_FreeSurface(surface);
    }
}

}  // namespace
