#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "frontends/sdl/pictures/BandWorkers.h"
#include "frontends/sdl/window/SdlPtr.h"

namespace cake {

// Scaled, blended blits on the software renderer, made through one scratch texture kept between
// frames. SDL stretches such a copy into a surface of its own first and blends that onto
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
//
// A big copy onto the screen itself (a logo zooming in over most of the stage) is made without
// the scratch, in bands of rows shared among a few threads: each stretches its band (the same
// samples and arithmetic as SDL, see LinearStretch) into a few rows of its own and has SDL's
// blitter lay them with the blend and tint, through surfaces of its own over the same pixels.
// What was asked of the renderer before goes out first, so the order of drawing holds. The
// stretch reads the picture's pixels, which a texture does not give: a copy of them is read back
// once and kept while the picture is stretched, as the scratch is.
class StretchScratch {
  public:
    static constexpr int kIdleFrames = 30;
    // Smaller copies cost less than waking the helpers: they go through the scratch.
    static constexpr int kBandedPixels = 1 << 14;
    static constexpr int kBandRows = 16;
    // Pictures' pixels kept for banded copies, at most: a picture bigger than this, or one more
    // while others fill it this very frame, goes through the scratch.
    static constexpr size_t kMostPictureBytes = 6u << 20;
    // Helpers besides the drawing thread, at most (half the cores the game may use, none on two
    // or fewer): the screen's memory is shared by all.
    static constexpr int kMostHelpers = 7;

    // `screen`: the surface a software renderer of our own paints into, when it is not a
    // window's (whose surface is found through the renderer). Banded copies go only onto it.
    explicit StretchScratch(SDL_Renderer* renderer, SDL_Surface* screen = nullptr)
        : renderer_(renderer), screen_(screen) {}

    // Whether a copy of `src` into `dst` goes through here: it is resized, and blended or tinted
    // (a plain stretch is already made in place).
    static bool wanted(const SDL_Rect& src, const SDL_Rect& dst, SDL_BlendMode blend,
                       SDL_Color tint);
    // Lays `src` of `texture` stretched to `dst` on the current target, clipped as that is, and
    // leaves the texture set to `blend` and `tint`. False when no scratch could be had, or the
    // texture is not a smoothed one of the stage's pictures (copy it another way). `lasting`: the
    // texture shows the same picture until `release()` (a picture, not a line of text), so its
    // pixels may be kept for banded copies.
    bool draw(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, SDL_BlendMode blend,
              SDL_Color tint, bool lasting = false);
    void nextFrame();
    // Gives the scratch and the pictures' pixels back now (a new scene need not inherit the last
    // one's; pictures made again must not be shown from the old ones' pixels).
    void release();
    size_t bytes() const;
    // Of those, pictures' pixels read back and kept for banded copies.
    size_t keptPictureBytes() const { return pictureBytes_; }
    // Copies made in bands so far.
    long bandedCopies() const { return banded_; }

  private:
    using PictureKey = std::tuple<SDL_Texture*, int, int, int, int>;
    struct Picture {
        std::vector<Uint32> pixels;
        std::uint64_t lastUsed = 0;
    };

    bool ready(int width, int height);
    bool drawInBands(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
                     SDL_BlendMode blend, SDL_Color tint);
    SDL_Surface* screen() const;
    const Uint32* picturePixels(SDL_Texture* texture, const SDL_Rect& src);
    bool readBack(SDL_Texture* texture, const SDL_Rect& src, Uint32* into);

    SDL_Renderer* renderer_;
    SDL_Surface* screen_;
    TexturePtr scratch_;
    int width_ = 0, height_ = 0;
    std::uint64_t frame_ = 0, lastUsed_ = 0;
    std::map<PictureKey, Picture> pictures_;
    size_t pictureBytes_ = 0;
    std::unique_ptr<BandWorkers> workers_;
    std::vector<std::vector<Uint32>> lanes_;  // each lane's rows, stretched
    long banded_ = 0;
};

}  // namespace cake
