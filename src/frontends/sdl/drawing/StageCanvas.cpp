#include "frontends/sdl/drawing/StageCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/services/Log.h"
#include "frontends/sdl/drawing/DrawingBackend.h"

namespace cake {

std::pair<int, int> StageCanvas::displayPixels() const {
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    if (!window) return {0, 0};
    SDL_DisplayMode mode;
    int index = SDL_GetWindowDisplayIndex(window);
    if (index < 0 || SDL_GetDesktopDisplayMode(index, &mode) != 0) return {0, 0};
    // A display's modes are in points where the window's pixels are denser than them.
    int points = 0, pointsHigh = 0, pixels = 0, pixelsHigh = 0;
    SDL_GetWindowSize(window, &points, &pointsHigh);
    SDL_GetRendererOutputSize(renderer_, &pixels, &pixelsHigh);
    if (points <= 0 || pointsHigh <= 0) return {mode.w, mode.h};
    return {static_cast<int>(std::ceil(static_cast<double>(mode.w) * pixels / points)),
            static_cast<int>(std::ceil(static_cast<double>(mode.h) * pixelsHigh / pointsHigh))};
}

StageCanvas::Ready StageCanvas::ready(int width, int height, const DrawingBackend& backend) {
    if (texture_ && width_ >= width && height_ >= height) return Ready::Kept;
    if (width <= 0 || height <= 0) return Ready::Kept;
    // A graphics driver may hold on to the memory of every size of render target it was ever
    // given (SDL's GL renderers keep a framebuffer per size, and it keeps the last texture bound
    // to it), so a stage texture remade at each size a window is dragged through is never given
    // back. The first one is the window's size, which most runs keep; once the window grows
    // beyond it, the next holds the whole display, and only a window larger than that makes
    // another, in steps. Smaller windows use its corner.
    int w = width, h = height;
    if (width_ > 0) {
        auto [displayWidth, displayHeight] = displayPixels();
        w = std::max({width_, displayWidth, 1});
        h = std::max({height_, displayHeight, 1});
        if (width > w) w = (width + kStep - 1) / kStep * kStep;
        if (height > h) h = (height + kStep - 1) / kStep * kStep;
    }
    texture_.reset();
    texture_.reset(
        SDL_CreateTexture(renderer_, backend.canvasFormat(), SDL_TEXTUREACCESS_TARGET, w, h));
    if (!texture_) {
        log_.info(std::string("no texture to keep the stage in, every frame is painted whole: ") +
                  SDL_GetError());
        width_ = height_ = 0;
        return Ready::Failed;
    }
    ++made_;
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    width_ = w;
    height_ = h;
    return Ready::Made;
}

size_t StageCanvas::bytes() const {
    return texture_ ? static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4 : 0;
}

}  // namespace cake
