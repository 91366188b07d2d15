#pragma once

#include <SDL.h>

namespace cake {

class Camera;

// Where the stage and its pictures fall on screen pixels.
class StageGeometry {
  public:
    // The stage's pixels on screen: whole pixels only, the frame around it takes any pixel the
    // stage only partly covers.
    static SDL_Rect stageRect(const Camera& camera);
    // Where an unturned copy of `src` meant for `dst` lands: on whole pixels, at the texture's own
    // size when that is within a pixel of `dst`.
    static SDL_FRect onWholePixels(const SDL_Rect& src, const SDL_FRect& dst);
    // Every pixel `dst` turned `angle` degrees about `pivot` (from its corner) may touch: the
    // turned corners, and pixels to spare for the smoothed edge and for the rounding of a rotated
    // copy.
    static SDL_Rect turnedBounds(const SDL_FRect& dst, float angle, SDL_FPoint pivot);
};

}  // namespace cake
