#include "frontends/sdl/software/SoftwareDrawing.h"

#include "frontends/sdl/pictures/ImageLibrary.h"

namespace cake {

// A picture the library lets go unannounced has not been drawn for longer than rotated copies of
// it are kept: no copy of a texture that has gone is ever laid down.
static_assert(ImageLibrary::kIdleFrames > 2 * TurnCache::kIdleFrames);
// Nor is a picture stretched from pixels kept of a texture that has gone.
static_assert(ImageLibrary::kIdleFrames > 2 * StretchScratch::kIdleFrames);

void SoftwareDrawing::add(SDL_Texture* texture, SDL_BlendMode blend, SDL_Color tint,
                          const SDL_Rect& src, const SDL_FRect& dst, float angle, SDL_FPoint pivot,
                          bool flipX, bool flipY, bool keptTurn, bool lasting) {
    if (!texture || src.w <= 0 || src.h <= 0) return;
    if (angle != 0 && keptTurn) {
        ++calls_;
        if (turns_.draw(texture, src, dst.w, dst.h, angle, {dst.x + pivot.x, dst.y + pivot.y},
                        {pivot.x - dst.w / 2, pivot.y - dst.h / 2}, flipX, flipY, tint, blend))
            return;
        --calls_;
    }
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_SetTextureBlendMode(texture, blend);
    ++calls_;
    if (angle == 0 && !flipX && !flipY) {
        // Where the software renderer takes the rectangle, whole pixels, as it would.
        SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                    static_cast<int>(dst.h)};
        if (StretchScratch::wanted(src, at, blend, tint) &&
            stretches_.draw(texture, src, at, blend, tint, lasting))
            return;
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
        return;
    }
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, texture, &src, &dst, angle, &pivot,
                      static_cast<SDL_RendererFlip>(flip));
}

Uint32 SoftwareDrawing::canvasFormat() const {
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) {
        Uint32 screen = SDL_GetWindowPixelFormat(window);
        if (screen != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(screen) == 4) return screen;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace cake
