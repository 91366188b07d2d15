#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "frontends/sdl/window/SdlPtr.h"

namespace cake {

// The game's one window and its renderer. Landscape 1280x720 unless told otherwise, never larger
// than the display shows, resizable, drawn at the screen's real pixel density. SDL's GL renderer is
// used where there is one (it keeps masks on the graphics card); the software renderer when asked
// or when GL will not start.
class GameWindow {
  public:
    struct Options {
        std::optional<std::pair<int, int>> size;
        bool fullscreen = false;
        bool software = false;
    };

    // Null, with `error`, when no window or renderer can be made.
    static std::unique_ptr<GameWindow> open(const Options& options, std::string& error);

    SDL_Window* window() const { return window_.get(); }
    SDL_Renderer* renderer() const { return renderer_.get(); }
    const std::string& rendererName() const { return rendererName_; }

    std::pair<int, int> outputSize() const;  // pixels
    std::pair<int, int> windowSize() const;  // points

    // True when frames are painted straight into the window's own pixels in memory, which SDL
    // keeps from one present to the next (the software renderer): a stage painted there in
    // place needs no copy of its own. The pixels are made anew only when the window changes size,
    // which the window's loop answers with a whole repaint.
    bool keepsItsPixels() const { return keepsPixels_; }

  private:
    GameWindow() = default;
    WindowPtr window_;
    RendererPtr renderer_;
    std::string rendererName_;
    bool keepsPixels_ = false;
};

}  // namespace cake
