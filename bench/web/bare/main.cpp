// The browser benchmark's floor: an SDL window at the game's screen size, cleared to the splash's
// sky each frame and presented, with the browser calling the frame as it calls the game's.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>

namespace {

struct Bare {
    SDL_Renderer* renderer = nullptr;
};

void frame(void* arg) {
    auto& bare = *static_cast<Bare*>(arg);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(bare.renderer, 0xFF, 0xF7, 0xFA, 0xFF);
    SDL_RenderClear(bare.renderer);
    SDL_RenderPresent(bare.renderer);
}

}  // namespace

int main() {
    static Bare bare;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::printf("bare: FAILED: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Cake Day", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, 1280, 720, 0);
    bare.renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!bare.renderer) {
        std::printf("bare: FAILED: %s\n", SDL_GetError());
        return 1;
    }
    std::printf("bare: running\n");
    emscripten_set_main_loop_arg(frame, &bare, 0, 1);
    return 0;
}
