/*
 * Turns one stored PNG into a surface ready for upload: read, check the header, decode, compare
 * sizes, convert, measure, shrink. A step that fails returns at once with the error set and the
 * surface still empty, which ImageLibrary::take reads as failure. Nothing is kept between calls.
 */
#include "frontends/sdl/pictures/GalleryPictures.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/services/GalleryStore.h"
#include "engine/services/PngCheck.h"

namespace cake {

PictureRasteriser::Picture GalleryPictures::decode(const GalleryStore& store,
                                                   std::string_view file) {
    PictureRasteriser::Picture pic;
    const std::string what = "gallery picture " + std::string(file);
    std::string why;
    auto bytes = store.read(file, why);
    if (!bytes) {
        pic.error = what + ": " + why;
        return pic;
    }
    // The store checked the same; the decoder is handed nothing whose size was not looked at.
    auto size = PngCheck::header(*bytes, GalleryStore::kMostPictureSide);
    if (!size) {
        pic.error = what + ": not a picture";
        return pic;
    }
    // Reads the bytes in place, so they must outlive the decoding; the 1 passed to the loader
    // makes it close this stream, even on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (!rw) {
        pic.error = what + ": " + SDL_GetError();
        return pic;
    }
    // Typed, so that bytes in any other format are never handed to another decoder.
    SurfacePtr decoded(IMG_LoadTyped_RW(rw, 1, "PNG"));
    if (!decoded) {
        pic.error = what + ": cannot be decoded: " + IMG_GetError();
        return pic;
    }
    // The side limit was applied to the header's size, so it holds for the decoded pixels only if
    // both agree.
    if (decoded->w != static_cast<int>(size->width) ||
        decoded->h != static_cast<int>(size->height)) {
        pic.error = what + ": decoded at another size than it says";
        return pic;
    }
    if (decoded->format->format != SDL_PIXELFORMAT_ARGB8888)
        decoded.reset(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!decoded) {
        pic.error = what + ": " + SDL_GetError();
        return pic;
    }
    // Measured before shrinking: 2048 pixels across stay 20.48 units though held at 1024.
    pic.worldWidth = decoded->w / 100.0f;
    pic.worldHeight = decoded->h / 100.0f;
    const int longer = std::max(decoded->w, decoded->h);
    if (longer > kMostHeldSide) {
        const double shrink = static_cast<double>(kMostHeldSide) / longer;
        // At 3000 by 1 the height would round to 0, hence the floor of one pixel.
        const int w = std::max(1, static_cast<int>(std::lround(decoded->w * shrink)));
        const int h = std::max(1, static_cast<int>(std::lround(decoded->h * shrink)));
        SurfacePtr small(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        // The stretch needs both surfaces in one 32-bit format, so the conversion comes first.
        if (!small || SDL_SoftStretchLinear(decoded.get(), nullptr, small.get(), nullptr) != 0) {
            pic.error = what + ": " + SDL_GetError();
            return pic;
        }
        decoded = std::move(small);
    }
    pic.surface = std::move(decoded);
    pic.width = pic.surface->w;
    pic.height = pic.surface->h;
    return pic;
}

}  // namespace cake
