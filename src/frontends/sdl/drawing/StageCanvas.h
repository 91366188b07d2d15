#pragma once

#include <cstddef>
#include <utility>

#include "frontends/sdl/window/SdlPtr.h"

namespace cake {

class DrawingBackend;
class Log;

// The render-target texture the stage is kept in between frames, so that only its dirty
// rectangles need painting again (a screen's pixels are undefined after a present). It is made
// at the window's size, and regrown at most a few times as a window is resized.
class StageCanvas {
  public:
    enum class Ready {
        Kept,    // the texture there was holds the size asked
        Made,    // a new one was made: it holds nothing yet
        Failed,  // none could be made (logged): the stage must be painted whole every frame
    };
    // Beyond the display, the texture grows by whole steps of this many pixels.
    static constexpr int kStep = 256;

    StageCanvas(SDL_Renderer* renderer, Log& log) : renderer_(renderer), log_(log) {}

    // Makes sure the texture holds at least `width` x `height`, in the backend's format.
    Ready ready(int width, int height, const DrawingBackend& backend);
    SDL_Texture* texture() const { return texture_.get(); }
    void drop() { texture_.reset(); }
    // Bytes of the texture (none when there is none).
    size_t bytes() const;
    // Textures made since the start.
    int made() const { return made_; }

  private:
    // The window's display in the renderer's pixels; 0 x 0 when there is no window.
    std::pair<int, int> displayPixels() const;

    SDL_Renderer* renderer_;
    Log& log_;
    TexturePtr texture_;
    int width_ = 0, height_ = 0;
    int made_ = 0;
};

}  // namespace cake
