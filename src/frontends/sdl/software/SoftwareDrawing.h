#pragma once

#include "frontends/sdl/drawing/DrawingBackend.h"
#include "frontends/sdl/software/StretchScratch.h"
#include "frontends/sdl/software/TurnCache.h"

namespace cake {

// Drawing on SDL's software rasteriser, which draws every call by itself anyway: no batching.
// An unturned copy goes as a copy of rows (nothing is faster there), a stretched and blended one
// through a scratch surface kept between frames, and a turned one from the rotation cache, turned
// once and laid down again in the next frames. A mirrored copy is the same picture as before.
class SoftwareDrawing : public DrawingBackend {
  public:
    // `screen`: the surface a software renderer of our own paints into (see StretchScratch).
    SoftwareDrawing(SDL_Renderer* renderer, SDL_Surface* screen)
        : DrawingBackend(renderer), turns_(renderer), stretches_(renderer, screen) {}

    bool planTurn(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                  float angle) override {
        return angle != 0 && turns_.plan(texture, src, dst.w, dst.h, angle);
    }
    void add(SDL_Texture* texture, SDL_BlendMode blend, SDL_Color tint, const SDL_Rect& src,
             const SDL_FRect& dst, float angle, SDL_FPoint pivot, bool flipX, bool flipY,
             bool keptTurn, bool lasting) override;
    void flush() override {}
    void nextFrame() override {
        turns_.nextFrame();
        stretches_.nextFrame();
    }
    // The rotation cache empties, and the stretch scratch is given back with it.
    void forgetTurns() override {
        turns_.clear();
        stretches_.release();
    }

    // SDL's software renderer never waits for the screen, whatever its flags say.
    bool presentsInStep() const override { return false; }
    // The screen's own format, so that laying the kept stage on it is a plain copy of rows.
    Uint32 canvasFormat() const override;
    bool repaintsStretchedWhole() const override { return true; }
    // The software rasteriser pays for pixels, not calls: many small rectangles.
    int mostDirtyRects() const override { return 64; }
    // It would only fill the screen twice.
    void discardOutput(SDL_Color) override {}

  private:
    TurnCache turns_;
    StretchScratch stretches_;
};

}  // namespace cake
