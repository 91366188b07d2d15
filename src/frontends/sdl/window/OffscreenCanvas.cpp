/*
 * Paints the stage into a surface in memory, from which it can be saved as a PNG or read pixel by
 * pixel. create() builds a chain in which each link draws through the one before: surface,
 * software renderer, stage. draw() leaves the finished picture in the surface, where savePng() and
 * rgbAt() read it directly.
 */
#include "frontends/sdl/window/OffscreenCanvas.h"

#include <SDL_image.h>

#include "engine/render/Camera.h"

namespace cake {

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::create(int width, int height,
                                                         const AssetPaths& assets, Log& log,
                                                         const StageRenderer::Options& options,
                                                         std::string& error) {
    std::unique_ptr<OffscreenCanvas> c(new OffscreenCanvas());
    c->surface_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!c->surface_) {
        error = std::string("no memory for a ") + std::to_string(width) + "x" +
                std::to_string(height) + " picture: " + SDL_GetError();
        return nullptr;
    }
    // The renderer borrows the surface, and the stage borrows both. Declared in this order, the
    // members are destroyed in reverse, stage first.
    c->renderer_.reset(SDL_CreateSoftwareRenderer(c->surface_.get()));
    if (!c->renderer_) {
        error = std::string("the software renderer did not start: ") + SDL_GetError();
        return nullptr;
    }
    // The surface is ours and keeps its pixels: the stage is repainted in place where it changed.
    StageRenderer::Options own = options;
    if (own.keep == StageRenderer::Keep::Canvas) own.keep = StageRenderer::Keep::Output;
    own.screen = c->surface_.get();
    c->stage_ = StageRenderer::create(c->renderer_.get(), assets, log, own, error);
    if (!c->stage_) return nullptr;
    return c;
}

void OffscreenCanvas::draw(const Scene& scene, const Camera& camera) {
    stage_->draw(scene, camera);
    // SDL queues drawing commands; without the flush the surface could still lack the last of
    // them.
    SDL_RenderFlush(renderer_.get());
}

bool OffscreenCanvas::savePng(const std::string& file, std::string& error) const {
    if (IMG_SavePNG(surface_.get(), file.c_str()) != 0) {
        error = "cannot write the picture " + file + ": " + IMG_GetError();
        return false;
    }
    return true;
}

// Outside the surface the answer is 0, the same as for black.
Uint32 OffscreenCanvas::rgbAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    // The pitch counts bytes and may include padding, so the row is found in bytes before the
    // cast.
    auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) +
                                                y * surface_->pitch);
    return row[x] & 0xffffff;
}

}  // namespace cake
