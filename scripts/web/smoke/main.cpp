// The browser toolchain's smoke test: everything the game asks of SDL2 and of the standard
// library, once, in a page. It draws an SVG and a PNG of the game's, a line of text in the
// game's font, plays an Ogg as a sound and as music, and says "smoke: ok" on the console when
// all of it worked (or "smoke: FAILED: ..." with the reason).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <coroutine>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/base/FloatChars.h"

namespace {

// Startup work runs once in main, then the browser calls frame over and over. The checks run as a
// chain that stops at the first failure; each adds its measurements to one shared Smoke or leaves
// a reason in it. The window and renderer must exist before the chain, because loaded surfaces
// become textures of that renderer. The verdict is held back until frame 30, so it also shows that
// the page's loop keeps turning; only a failure to start SDL, the window or the renderer is
// printed at once.
constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kReportFrame = 30;

struct Routine {
    struct promise_type {
        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        // The body does not start when the coroutine is called, only at the first resume.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Stopping at the end keeps the coroutine's frame alive, so done() may still be asked;
        // whoever holds the handle must then call destroy().
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

// The first resume runs to the co_await, the second to the end.
Routine countTwice() {
    co_await std::suspend_always{};
    co_return;
}

struct Textures {
    SDL_Texture* svg = nullptr;
    SDL_Texture* png = nullptr;
    SDL_Texture* text = nullptr;
    SDL_Rect svgBox{}, pngBox{}, textBox{};
};

// An empty failure at the report means success. Each piece of details brings its own separator, so
// the line reads like "renderer x, svg 200x80, png 64x64".
struct Smoke {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    Textures pictures;
    std::string rendererName;
    std::string details;
    std::string failure;
    int frame = 0;
    bool reported = false;
};

// Keeps only the first reason, and returns false so that a check can end with "return fail(...)".
bool fail(Smoke& s, const std::string& what) {
    if (s.failure.empty()) s.failure = what;
    return false;
}

// Takes over the surface and frees it: callers must read its size before the call. The box has the
// surface's own size, so the picture is drawn unscaled at x, y.
SDL_Texture* upload(Smoke& s, SDL_Surface* surface, SDL_Rect& box, int x, int y) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(s.renderer, surface);
    box = {x, y, surface->w, surface->h};
    SDL_FreeSurface(surface);
    return t;
}

bool loadPictures(Smoke& s) {
    SDL_Surface* svg = IMG_Load("/assets/art/button.svg");
    if (!svg) return fail(s, std::string("SVG: ") + IMG_GetError());
    // The game keeps pictures it has drawn as PNG files: write one and read it back.
    if (IMG_SavePNG(svg, "/tmp/drawn.png") != 0)
        return fail(s, std::string("PNG save: ") + IMG_GetError());
    SDL_Surface* again = IMG_Load("/tmp/drawn.png");
    if (!again || again->w != svg->w || again->h != svg->h)
        return fail(s, "PNG save: not read back");
    SDL_FreeSurface(again);
    s.details += " svg " + std::to_string(svg->w) + "x" + std::to_string(svg->h);
    s.pictures.svg = upload(s, svg, s.pictures.svgBox, 40, 60);

    SDL_Surface* png = IMG_Load("/assets/art/icon.png");
    if (!png) return fail(s, std::string("PNG: ") + IMG_GetError());
    s.details += ", png " + std::to_string(png->w) + "x" + std::to_string(png->h);
    // Enlarged three times before the upload: a 32x32 picture becomes 96x96.
    SDL_Surface* big =
        SDL_CreateRGBSurfaceWithFormat(0, png->w * 3, png->h * 3, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_BlitScaled(png, nullptr, big, nullptr);
    SDL_FreeSurface(png);
    s.pictures.png = upload(s, big, s.pictures.pngBox, 400, 60);
    return true;
}

bool drawText(Smoke& s) {
    if (TTF_Init() != 0) return fail(s, std::string("fonts: ") + TTF_GetError());
    TTF_Font* font = TTF_OpenFont("/assets/fonts/ComicNeue-Bold.otf", 44);
    if (!font) return fail(s, std::string("font: ") + TTF_GetError());
    char degrees[16];
    auto written = cake::floatToChars(degrees, degrees + sizeof degrees, 180.0f);
    // The digits end at written.ptr, not at a terminating zero, so the string is built from the
    // two ends. The last two bytes are the degree sign in UTF-8.
    std::string line = "Cake Day " + std::string(degrees, written.ptr) + "\xC2\xB0";
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{90, 50, 20, 255});
    TTF_CloseFont(font);
    if (!text) return fail(s, std::string("text: ") + TTF_GetError());
    s.details += ", text " + std::to_string(text->w) + "x" + std::to_string(text->h);
    s.pictures.text = upload(s, text, s.pictures.textBox, 40, 300);
    return true;
}

bool playSound(Smoke& s) {
    // Mix_Init returns a mask of the formats it has ready, so only the Ogg bit is tested.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        return fail(s, std::string("Ogg: ") + Mix_GetError());
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0)
        return fail(s, std::string("audio: ") + Mix_GetError());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_Chunk* chunk = Mix_LoadWAV("/assets/sounds/click.ogg");
    if (!chunk) return fail(s, std::string("sound: ") + Mix_GetError());
    // Channel -1 takes the first free one, and 0 repeats means once; for the music below, -1 means
    // looping without end.
    if (Mix_PlayChannel(-1, chunk, 0) < 0) return fail(s, std::string("play: ") + Mix_GetError());
    Mix_Music* music = Mix_LoadMUS("/assets/sounds/menu_music.ogg");
    if (!music) return fail(s, std::string("music: ") + Mix_GetError());
    if (Mix_PlayMusic(music, -1) != 0) return fail(s, std::string("music: ") + Mix_GetError());
    // alen counts decoded bytes: at 44100 Hz, 16 bits and two channels, one second is 176400.
    s.details += ", audio " + std::to_string(rate) + " Hz " + std::to_string(channels) +
                 " ch, sound " + std::to_string(chunk->alen) + " bytes, music " +
                 std::to_string(static_cast<int>(Mix_MusicDuration(music) * 1000)) + " ms";
    return true;
}

bool checkLanguage(Smoke& s) {
    try {
        // Emscripten builds catch exceptions only when told to; without that, this throw ends the
        // program.
        throw std::runtime_error("caught");
    } catch (const std::exception& e) {
        if (std::string(e.what()) != "caught") return fail(s, "exceptions");
    }
    Routine r = countTwice();
    r.handle.resume();
    bool waited = !r.handle.done();
    r.handle.resume();
    bool finished = r.handle.done();
    r.handle.destroy();
    if (!waited || !finished) return fail(s, "coroutines");
    const std::string box = "0 0 750px 1334";
    float width = 0;
    // Offset 4 is the 7 of "750px". Reading must stop at the p with 750 in hand, a unit after the
    // number being no error.
    auto read = cake::floatFromChars(box.data() + 4, box.data() + box.size(), width);
    if (read.ec != std::errc() || width != 750.0f || *read.ptr != 'p') return fail(s, "from_chars");
    if (!std::filesystem::exists("/assets/art/button.svg")) return fail(s, "filesystem");
    return true;
}

void frame(void* arg) {
    Smoke& s = *static_cast<Smoke*>(arg);
    SDL_Event e;
    // A touch reaches the game as a finger and, by SDL's default, as the left mouse button too.
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_FINGERDOWN)
            std::printf("smoke: finger down at %.2f,%.2f\n", e.tfinger.x, e.tfinger.y);
        else if (e.type == SDL_MOUSEBUTTONDOWN)
            std::printf("smoke: mouse down at %d,%d%s\n", e.button.x, e.button.y,
                        e.button.which == SDL_TOUCH_MOUSEID ? " (from touch)" : "");
    }
    SDL_SetRenderDrawColor(s.renderer, 255, 244, 224, 255);
    SDL_RenderClear(s.renderer);
    // Textures a failed check never made are null and skipped, so what did load still shows.
    for (auto [t, box] : {std::pair{s.pictures.svg, &s.pictures.svgBox},
                          std::pair{s.pictures.png, &s.pictures.pngBox},
                          std::pair{s.pictures.text, &s.pictures.textBox}})
        if (t) SDL_RenderCopy(s.renderer, t, nullptr, box);
    SDL_RenderPresent(s.renderer);
    if (++s.frame == kReportFrame && !s.reported) {
        s.reported = true;
        if (s.failure.empty())
            std::printf("smoke: ok (renderer %s,%s)\n", s.rendererName.c_str(), s.details.c_str());
        else
            std::printf("smoke: FAILED: %s\n", s.failure.c_str());
        std::fflush(stdout);
    }
}

}  // namespace

int main() {
    // Static, because the loop started below leaves main by a throw while frame goes on using this
    // object.
    static Smoke s;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
        std::printf("smoke: FAILED: SDL: %s\n", SDL_GetError());
        return 1;
    }
    s.window = SDL_CreateWindow("Cake Day", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                kWidth, kHeight, 0);
    s.renderer = s.window ? SDL_CreateRenderer(s.window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!s.renderer) {
        std::printf("smoke: FAILED: window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(s.renderer, &info);
    s.rendererName = info.name;
    // The result is dropped on purpose: after a failure the loop still starts, and frame reports
    // the stored reason.
    checkLanguage(s) && loadPictures(s) && drawText(s) && playSound(s);
    // A rate of 0 follows the browser's own animation frames; the final 1 means this call does not
    // return.
    emscripten_set_main_loop_arg(frame, &s, 0, 1);
    return 0;
}
