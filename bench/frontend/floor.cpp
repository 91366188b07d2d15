// The floor the game's window figures stand beside: a bare SDL program that opens the same window
// the game opens (resizable, high density, GL renderer with vsync, or software with --software)
// and presents cleared frames in the game's own loop (events, clear, present, then a pause to
// sixty frames a second). With --picture it also draws one small picture a frame, blended and
// stretched as the game draws its art: what the renderer itself costs a program that draws any
// picture at all (on a CPU GL driver, the code it compiles for textured drawing).
//
//     frontend_floor [--software] [--picture] [--size WxH] [--frames N]
//
// Prints the wall-clock time of the first presented frame in nanoseconds and the peak memory in
// kilobytes; with --frames also the median, 99th percentile and worst frame in milliseconds,
// measured as the game measures its own: from the end of the pause to the end of the present.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {
double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size())));
    size_t at = std::clamp<size_t>(rank, 1, v.size()) - 1;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(at), v.end());
    return v[at];
}
double ms(Uint64 from, Uint64 to) {
    return static_cast<double>(to - from) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}
}  // namespace

int main(int argc, char** argv) {
    bool software = false, picture = false;
    int width = 1280, height = 720;
    long frames = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--software") == 0) {
            software = true;
        } else if (std::strcmp(argv[i], "--picture") == 0) {
            picture = true;
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return 64;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::max(1L, std::atol(argv[++i]));
        } else {
            return 64;
        }
    }
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (software ? 0 : SDL_WINDOW_OPENGL);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, flags);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1,
                                    software ? SDL_RENDERER_SOFTWARE
                                             : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (!renderer) return 1;
    SDL_Texture* art = nullptr;
    if (picture) {
        constexpr int kSide = 64;
        std::vector<Uint32> pixels(kSide * kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                pixels[y * kSide + x] = ((x ^ y) & 8) ? 0xC0E05080u : 0xFFFFFFFFu;
        art = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSide,
                                kSide);
        if (!art || SDL_UpdateTexture(art, nullptr, pixels.data(), kSide * 4) != 0) return 1;
        SDL_SetTextureBlendMode(art, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(art, SDL_ScaleModeLinear);
    }
    long long firstNs = 0;
    std::vector<double> times;
    for (long f = 0; f < frames; ++f) {
        Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(renderer, 255, 246, 236, 255);
        SDL_RenderClear(renderer);
        if (art) {
            SDL_FRect at{40, 40, 150, 150};
            SDL_RenderCopyF(renderer, art, nullptr, &at);
        }
        SDL_RenderPresent(renderer);
        Uint64 end = SDL_GetPerformanceCounter();
        if (f == 0)
            firstNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
        times.push_back(ms(start, end));
        double spent = ms(start, SDL_GetPerformanceCounter()) / 1000;
        if (frames > 1 && spent < 1.0 / 60 - 0.002)
            SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
    }
    long peak = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) peak = std::atol(line.c_str() + 6);
    if (frames > 1)
        std::printf("%lld %ld %.3f %.3f %.3f\n", firstNs, peak, quantile(times, 0.5),
                    quantile(times, 0.99), *std::max_element(times.begin(), times.end()));
    else
        std::printf("%lld %ld\n", firstNs, peak);
    if (art) SDL_DestroyTexture(art);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
