#pragma once

#include <vector>

#include "frontends/sdl/drawing/DrawingBackend.h"

namespace cake {

// Draw batching for a graphics card: runs of textured rectangles that share a texture and a blend
// mode go to the renderer as one list of triangles, so a frame costs what it draws rather than
// what it calls. A picture laid down at its own size on whole pixels is sampled nearest: the same
// pixels as smoothing would give there, for a fraction of the work.
class GpuDrawing : public DrawingBackend {
  public:
    explicit GpuDrawing(SDL_Renderer* renderer) : DrawingBackend(renderer) {}

    bool planTurn(SDL_Texture*, const SDL_Rect&, const SDL_FRect&, float) override { return false; }
    void add(SDL_Texture* texture, SDL_BlendMode blend, SDL_Color tint, const SDL_Rect& src,
             const SDL_FRect& dst, float angle, SDL_FPoint pivot, bool flipX, bool flipY,
             bool keptTurn, bool lasting) override;
    void flush() override;
    void nextFrame() override {}
    void forgetTurns() override {}

    bool presentsInStep() const override;
    Uint32 canvasFormat() const override { return SDL_PIXELFORMAT_ARGB8888; }
    bool repaintsStretchedWhole() const override { return false; }
    int mostDirtyRects() const override { return 8; }
    void discardOutput(SDL_Color colour) override;

  private:
    SDL_Texture* texture_ = nullptr;
    SDL_BlendMode blend_ = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale_ = SDL_ScaleModeLinear;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace cake
