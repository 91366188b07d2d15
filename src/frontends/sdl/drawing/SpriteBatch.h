#pragma once

#include <vector>

#include "frontends/sdl/software/StretchScratch.h"
#include "frontends/sdl/software/TurnCache.h"
#include "frontends/sdl/window/SdlPtr.h"

namespace cake {

// Gathers the textured rectangles of a frame and hands runs of them that share a texture and a
// blend mode to the renderer as one list of triangles, so a frame costs what it draws rather than
// what it calls. On the software renderer an unturned copy still goes as a copy of rows (nothing
// is faster there), a stretched and blended one goes through a scratch kept between frames, and a
// turned one is laid down from a turned copy kept for the next frames.
// On a graphics card a picture laid down at its own size on whole pixels is sampled nearest:
// the same pixels as smoothing would give there, for a fraction of the work.
//
// Anything else that draws, or changes what the renderer draws into or within, must `flush()`
// first.
class SpriteBatch {
  public:
    // `screen`: the surface a software renderer of our own paints into (see StretchScratch).
    SpriteBatch(SDL_Renderer* renderer, bool software, SDL_Surface* screen = nullptr)
        : renderer_(renderer),
          software_(software),
          turns_(renderer),
          stretches_(renderer, screen) {}

    // Whether a picture turned `angle` degrees is laid down from a turned copy kept for it (only
    // on the software renderer, only for a texture that lives until `forgetTurns()`: a picture,
    // not a line of text). Ask for every turned picture of a frame, in the order they are
    // painted, and give the answer to `add()`.
    bool planTurn(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, float angle) {
        return software_ && angle != 0 && turns_.plan(texture, src, dst.w, dst.h, angle);
    }
    // `dst` on screen; turned `angle` degrees clockwise about `pivot` (relative to dst's corner).
    // `lasting`: the texture lives until `forgetTurns()`, as for `planTurn()`.
    void add(SDL_Texture* texture, SDL_BlendMode blend, SDL_Color tint, const SDL_Rect& src,
             const SDL_FRect& dst, float angle = 0, SDL_FPoint pivot = {0, 0}, bool flipX = false,
             bool flipY = false, bool keptTurn = false, bool lasting = false);
    void flush();
    void nextFrame() {
        turns_.nextFrame();
        stretches_.nextFrame();
    }
    // The pictures were made again (a scene arrives, the screen's density changed): turned copies
    // of the old ones must go, and the stretch scratch is given back with them.
    void forgetTurns() {
        turns_.clear();
        stretches_.release();
    }

    // One call per picture, as a reference to compare batched frames with.
    void setOneAtATime(bool one) { oneAtATime_ = one; }
    // Renderer calls made for pictures so far (each run or each copy counts one).
    long calls() const { return calls_; }

  private:
    void copy(SDL_Texture* texture, SDL_BlendMode blend, SDL_Color tint, const SDL_Rect& src,
              const SDL_FRect& dst, float angle, SDL_FPoint pivot, bool flipX, bool flipY,
              bool lasting);

    SDL_Renderer* renderer_;
    bool software_;
    bool oneAtATime_ = false;
    long calls_ = 0;
    SDL_Texture* texture_ = nullptr;
    SDL_BlendMode blend_ = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale_ = SDL_ScaleModeLinear;
    TurnCache turns_;
    StretchScratch stretches_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace cake
