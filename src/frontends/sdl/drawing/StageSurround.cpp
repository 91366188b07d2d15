/*
 * Splits the output around the stage into up to four bands that do not overlap, left and right at
 * full height, top and bottom only as wide as the stage. Each band is tiled through the backend
 * under a clip of its own, or filled plainly when there is no tile. No clip is left set on return,
 * so a caller that needs one must set it again.
 */
#include "frontends/sdl/drawing/StageSurround.h"

#include "frontends/sdl/drawing/DrawingBackend.h"

namespace cake {

void StageSurround::paint(SDL_Renderer* renderer, DrawingBackend& backend,
                          const ImageLibrary::Image* tile, const SDL_Rect& stage, int width,
                          int height, SDL_Color colour) {
    int w = width, h = height;
    const SDL_Rect& s = stage;
    SDL_Rect bands[4] = {
        {0, 0, s.x, h},                          // left
        {s.x + s.w, 0, w - (s.x + s.w), h},      // right
        {s.x, 0, s.w, s.y},                      // top
        {s.x, s.y + s.h, s.w, h - (s.y + s.h)},  // bottom
    };
    for (const SDL_Rect& band : bands) {
        if (band.w <= 0 || band.h <= 0) continue;
        if (!tile || !tile->opaque || tile->width <= 0 || tile->height <= 0) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, 255);
            SDL_RenderFillRect(renderer, &band);
            if (!tile || tile->width <= 0 || tile->height <= 0) continue;
        }
        // Tiled from the window's centre, so the pattern sits the same way round the stage on
        // every window shape.
        SDL_Texture* t = tile->texture.get();
        SDL_BlendMode blend = tile->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        SDL_RenderSetClipRect(renderer, &band);
        int tw = tile->width, th = tile->height;
        // The grid starts at or before the output's edge, and the division then skips whole tiles
        // up to the band. With w 1000 and tw 64, ox is 52 - 64 = -12; a band at x 900 starts at
        // -12 + 14 * 64 = 884.
        int ox = (w / 2) % tw - tw, oy = (h / 2) % th - th;
        int firstX = ox + ((band.x - ox) / tw) * tw, firstY = oy + ((band.y - oy) / th) * th;
        SDL_Rect src{0, 0, tw, th};
        for (int y = firstY; y < band.y + band.h; y += th)
            for (int x = firstX; x < band.x + band.w; x += tw) {
                SDL_FRect at{static_cast<float>(x), static_cast<float>(y), static_cast<float>(tw),
                             static_cast<float>(th)};
                backend.add(t, blend, {255, 255, 255, 255}, src, at);
            }
        // The backend may still hold these tiles, so they must go out before the next band changes
        // the clip.
        backend.flush();
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace cake
