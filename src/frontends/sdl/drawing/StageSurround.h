#pragma once

#include <SDL.h>

#include "frontends/sdl/pictures/ImageLibrary.h"

namespace cake {

class DrawingBackend;

// The themed frame around the stage, where a window's shape differs from the stage's: the frame
// tile repeated from the window's centre, or a plain colour where the tile is missing.
class StageSurround {
  public:
    // Paints every pixel of the output outside `stage`; `tile` may be null.
    static void paint(SDL_Renderer* renderer, DrawingBackend& backend,
                      const ImageLibrary::Image* tile, const SDL_Rect& stage, int width, int height,
                      SDL_Color colour);
};

}  // namespace cake
