#pragma once

#include <memory>
#include <string>

#include "frontends/sdl/drawing/StageRenderer.h"
#include "frontends/sdl/window/SdlPtr.h"

namespace cake {

class Camera;
class Scene;

// An offscreen render target in memory: the software renderer paints the game into a surface the
// size of the camera's screen, with the same StageRenderer the window uses. Screenshots of the
// headless game and the drawing tests come from here; it needs no video driver at all.
class OffscreenCanvas {
  public:
    // Null, with `error` saying why (a missing font names the file).
    static std::unique_ptr<OffscreenCanvas> create(int width, int height, const AssetPaths& assets,
                                                   Log& log, const StageRenderer::Options& options,
                                                   std::string& error);

    void draw(const Scene& scene, const Camera& camera);
    // Writes the last frame drawn; false with `error` naming the file.
    bool savePng(const std::string& file, std::string& error) const;

    SDL_Surface* surface() const { return surface_.get(); }
    SDL_Renderer* renderer() const { return renderer_.get(); }
    StageRenderer& stage() { return *stage_; }
    // The colour at a pixel, as 0xRRGGBB.
    Uint32 rgbAt(int x, int y) const;

  private:
    OffscreenCanvas() = default;
    SurfacePtr surface_;
    RendererPtr renderer_;
    std::unique_ptr<StageRenderer> stage_;
};

}  // namespace cake
