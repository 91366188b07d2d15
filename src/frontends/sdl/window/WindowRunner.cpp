#include "frontends/sdl/window/WindowRunner.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>

#include "engine/audio/AudioOutput.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Log.h"
#include "engine/services/Quit.h"
#include "engine/services/Services.h"
#include "frontends/sdl/drawing/StageRenderer.h"
#include "frontends/sdl/window/EventTranslator.h"
#include "frontends/sdl/window/GameWindow.h"

namespace cake {

namespace {
constexpr double kFramePeriod = 1.0 / 60.0;
// A frame whose own work (all but presenting, where a screen in sync waits) took less than this
// share of the period has room after it for pictures finished in the background to become
// textures.
constexpr double kRoomyShare = 0.5;

double secondsSince(Uint64 then, Uint64 now) {
    return static_cast<double>(now - then) / static_cast<double>(SDL_GetPerformanceFrequency());
}
}  // namespace

void WindowRunner::fitCamera() {
    auto [w, h] = window_.outputSize();
    engine_.mutableCamera().setScreenSize(w, h);
}

bool WindowRunner::screenshot(const std::string& file) {
    auto [w, h] = window_.outputSize();
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    bool ok = shot && SDL_RenderReadPixels(window_.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                           shot->pixels, shot->pitch) == 0;
    ok = ok && IMG_SavePNG(shot.get(), file.c_str()) == 0;
    if (!ok)
        engine_.services().log.error("cannot write the picture " + file + ": " + SDL_GetError());
    return ok;
}

int WindowRunner::run(const Options& options) {
    auto shots = options.screenshots;
    std::stable_sort(shots.begin(), shots.end(), [](auto& a, auto& b) { return a.t < b.t; });
    size_t nextShot = 0;
    int status = 0;
    stats_ = Stats{};
    stats_.renderer = window_.rendererName();
    FrameStats frames;

    EventTranslator events(engine_.input());
    auto fitInput = [&] {
        auto [ww, wh] = window_.windowSize();
        auto [ow, oh] = window_.outputSize();
        events.setScreen(ww, wh, ow, oh);
    };
    fitCamera();
    fitInput();
    bool cursorShown = true;
    const Clock& clock = engine_.clock();
    Uint64 last = SDL_GetPerformanceCounter();
    bool pausedInBackground = false;
    const auto period = static_cast<Uint64>(kFramePeriod * SDL_GetPerformanceFrequency());
    Uint64 lateSince = 0;  // when work between frames ran past the next frame's start
    bool pointerTaken = false;
    auto givePointerBack = [&] {
        if (!pointerTaken) return;
        SDL_CaptureMouse(SDL_FALSE);
        ++stats_.pointerGrabs;
        pointerTaken = false;
    };

    while (true) {
        Uint64 frameStart = SDL_GetPerformanceCounter();
        // Work between frames that ran past this frame's start: the player waits for it from
        // the moment it was due.
        if (lateSince) frameStart = lateSince;
        lateSince = 0;
        SDL_Event e;
        while (SDL_PollEvent(&e)) events.handle(e);
        // While the mouse's button is down the pointer is followed outside the window too. It is
        // taken and given back as the frame ends up, not at each click the frame brought.
        if (events.mouseHeld() != pointerTaken) {
            pointerTaken = events.mouseHeld();
            SDL_CaptureMouse(pointerTaken ? SDL_TRUE : SDL_FALSE);
            ++stats_.pointerGrabs;
        }
        if (events.quitRequested()) break;
        AudioOutput& audio = engine_.services().audio;
        if (events.takeAudioLost()) audio.deviceLost();
        if (events.takeAudioAdded()) audio.deviceReturned();
        if (events.inBackground()) {
            // Out of sight: no frames, no sound, no battery spent; the settings are already
            // kept, so the system may end the game here at any moment.
            if (!pausedInBackground) audio.setPaused(true);
            pausedInBackground = true;
            SDL_WaitEventTimeout(nullptr, 250);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        if (pausedInBackground) audio.setPaused(false);
        pausedInBackground = false;
        if (events.takeDeviceReset()) stage_.dropTextures();
        if (events.takeResize()) {
            // Also when the renderer's target textures were lost: the kept stage with them.
            stage_.repaintAll();
            fitCamera();
            fitInput();
        }

        Uint64 start = SDL_GetPerformanceCounter();
        double dt = std::min(secondsSince(last, start), kLongestStep);
        last = start;
        if (beforeFrame) beforeFrame();
        engine_.step(dt);
        if (engine_.failure()) {
            givePointerBack();
            return 2;
        }
        if (engine_.services().quit.requested()) break;

        bool wantCursor = engine_.input().cursorVisible();
        if (wantCursor != cursorShown) {
            SDL_ShowCursor(wantCursor ? SDL_ENABLE : SDL_DISABLE);
            cursorShown = wantCursor;
        }
        stage_.draw(engine_.scene(), engine_.camera());
        while (nextShot < shots.size() && clock.reached(shots[nextShot].t))
            if (!screenshot(shots[nextShot++].file)) status = 3;
        Uint64 presentStart = SDL_GetPerformanceCounter();
        SDL_RenderPresent(window_.renderer());
        Uint64 presented = SDL_GetPerformanceCounter();
        frames.add(engine_.scene().name(),
                   static_cast<float>(secondsSince(frameStart, presented) * 1000),
                   static_cast<float>(secondsSince(presentStart, presented) * 1000));
        upcoming_.frame(engine_, stage_);
        // Pictures finished in the background become textures in the frame's spare time. Not
        // after a busy frame (a big picture zooming in): that would make the next frame late.
        // The stage takes them in while drawing if it has waited too long.
        if (secondsSince(frameStart, presentStart) < kFramePeriod * kRoomyShare) {
            stage_.betweenFrames();
            Uint64 now = SDL_GetPerformanceCounter();
            if (now > frameStart + period) lateSince = frameStart + period;
        }
        if (++stats_.frames == 1)
            stats_.firstFrameEpochNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count();

        if (options.frames && stats_.frames >= *options.frames) break;
        if (options.seconds && clock.reached(*options.seconds)) break;
        // Where the screen does not hold us to its pace, keep to sixty frames a second anyway:
        // no need to burn a battery drawing frames nobody sees.
        double spent = secondsSince(frameStart, SDL_GetPerformanceCounter());
        if (spent < kFramePeriod - 0.002)
            SDL_Delay(static_cast<Uint32>((kFramePeriod - spent) * 1000));
    }
    givePointerBack();
    FrameStats::Summary all = frames.overall();
    stats_.medianFrameMs = all.medianMs;
    stats_.p99FrameMs = all.p99Ms;
    stats_.worstFrameMs = all.worstMs;
    stats_.medianPresentMs = all.medianPresentMs;
    stats_.firstFrameMs = frames.firstFrameMs();
    stats_.scenes = frames.perScene();
    return status;
}

}  // namespace cake
