#include "frontends/sdl/window/GameWindow.h"

#include <algorithm>
#include <cstring>

namespace cake {

namespace {
int driverIndex(const char* name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0) return i;
    }
    return -1;
}
}  // namespace

std::unique_ptr<GameWindow> GameWindow::open(const Options& options, std::string& error) {
    std::unique_ptr<GameWindow> w(new GameWindow());
    auto [width, height] = options.size.value_or(std::pair{1280, 720});
    // Larger than the screen, the window would only cost memory and frame time for pixels no one
    // sees, and some window managers refuse it outright.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        width = std::min(width, usable.w);
        height = std::min(height, usable.h);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // SDL would take the pointer from the rest of the desktop at every press and give it back at
    // every release, each a round trip to the window system: thousands a second under a flood of
    // clicks. The window's loop takes it itself, at most once a frame.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    bool wantGl =
        !options.software && (driverIndex("opengl") >= 0 || driverIndex("opengles2") >= 0);
    // Made GL-ready from the start: asking for a GL renderer later would make SDL rebuild it.
    if (wantGl)
        w->window_.reset(SDL_CreateWindow("Cake Day", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height,
                                          flags | SDL_WINDOW_OPENGL));
    if (!w->window_) {
        wantGl = false;
        w->window_.reset(SDL_CreateWindow("Cake Day", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, flags));
    }
    if (!w->window_) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    if (wantGl) {
        for (const char* name : {"opengl", "opengles2"}) {
            int index = driverIndex(name);
            if (index < 0) continue;
            w->renderer_.reset(SDL_CreateRenderer(
                w->window_.get(), index,
                SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE));
            if (w->renderer_) break;
        }
    }
    if (!w->renderer_ && wantGl) {
        // GL would not start after all: a plain window serves the software renderer best.
        w->window_.reset(SDL_CreateWindow("Cake Day", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, flags));
        if (!w->window_) {
            error = std::string("no window: ") + SDL_GetError();
            return nullptr;
        }
    }
    if (!w->renderer_) {
        int index = driverIndex("software");
        w->renderer_.reset(SDL_CreateRenderer(w->window_.get(), index, SDL_RENDERER_SOFTWARE));
    }
    if (!w->renderer_) {
        error = std::string("no renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(w->renderer_.get(), &info);
    w->rendererName_ = info.name;
    // SDL's software renderer for a window draws into the window's surface, a buffer SDL holds
    // and only copies out at a present; a graphics card's back buffer holds nothing certain then.
    w->keepsPixels_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    return w;
}

std::pair<int, int> GameWindow::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    return {w, h};
}

std::pair<int, int> GameWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    return {w, h};
}

}  // namespace cake
