#pragma once

#include <cstdint>

#include "platform/sdl/SdlPtr.h"

namespace cake {

// Stretched, blended copies on the software renderer, made through one scratch texture kept
// between frames. SDL stretches such a copy into a surface of its own first and blends that onto
// the target, allocating and clearing the surface for every copy, and a second time when the copy
// reaches past the target's edge: a zooming logo paid more for that than for its pixels. Here
// the picture is stretched into the scratch (the same smoothing SDL does, straight into pixels
// already there) and the scratch is laid down with the picture's blend and tint, which is the
// same work without the allocations.
//
// Cut by a clip, the copy is cut after stretching, so the stretched picture's samples stay where
// they are however much of it shows.
//
// The scratch grows, by a quarter at least, to hold the largest copy asked for, and goes when no
// copy has needed it for a while, so a still scene holds none.
class StretchScratch {
  public:
    static constexpr int kIdleFrames = 30;

    explicit StretchScratch(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Whether a copy of `src` into `dst` goes through here: it is resized, and blended or tinted
    // (a plain stretch is already made in place).
    static bool wanted(const SDL_Rect& src, const SDL_Rect& dst, SDL_BlendMode blend,
                       SDL_Color tint);
    // Lays `src` of `texture` stretched to `dst` on the current target, clipped as that is, and
    // leaves the texture set to `blend` and `tint`. False when no scratch could be had, or the
    // texture is not a smoothed one of the stage's pictures (copy it another way).
    bool draw(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, SDL_BlendMode blend,
              SDL_Color tint);
    void nextFrame();
    // Gives the scratch back now (a new scene need not inherit the last one's).
    void release();
    size_t bytes() const;

  private:
    bool ready(int width, int height);

    SDL_Renderer* renderer_;
    TexturePtr scratch_;
    int width_ = 0, height_ = 0;
    std::uint64_t frame_ = 0, lastUsed_ = 0;
};

}  // namespace cake
