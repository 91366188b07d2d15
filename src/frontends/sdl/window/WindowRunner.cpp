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

void WindowRunner::fitInput() {
    auto [ww, wh] = window_.windowSize();
    auto [ow, oh] = window_.outputSize();
    events_->setScreen(ww, wh, ow, oh);
}

void WindowRunner::givePointerBack() {
    if (!pointerTaken_) return;
    SDL_CaptureMouse(SDL_FALSE);
    ++stats_.pointerGrabs;
    pointerTaken_ = false;
}

int WindowRunner::run(const Options& options) {
    start(options);
    while (true) {
        Frame f = frame();
        if (f == Frame::Stop) break;
        if (f == Frame::Hidden) {
            SDL_WaitEventTimeout(nullptr, 250);
            continue;
        }
        // Where the screen does not hold us to its pace, keep to sixty frames a second anyway:
        // no need to burn a battery drawing frames nobody sees.
        double spent = secondsSince(frameStart_, SDL_GetPerformanceCounter());
        if (spent < kFramePeriod - 0.002)
            SDL_Delay(static_cast<Uint32>((kFramePeriod - spent) * 1000));
    }
    return finish();
}

void WindowRunner::start(const Options& options) {
    options_ = options;
    std::stable_sort(options_.screenshots.begin(), options_.screenshots.end(),
                     [](auto& a, auto& b) { return a.t < b.t; });
    nextShot_ = 0;
    status_ = 0;
    stats_ = Stats{};
    stats_.renderer = window_.rendererName();
    frames_ = std::make_unique<FrameStats>();
    events_ = std::make_unique<EventTranslator>(engine_.input());
    fitCamera();
    fitInput();
    cursorShown_ = true;
    last_ = SDL_GetPerformanceCounter();
    pausedInBackground_ = false;
    lateSince_ = 0;
    pointerTaken_ = false;
}

WindowRunner::Frame WindowRunner::frame() {
    const Clock& clock = engine_.clock();
    const auto period = static_cast<Uint64>(kFramePeriod * SDL_GetPerformanceFrequency());
    EventTranslator& events = *events_;
    Uint64 frameStart = SDL_GetPerformanceCounter();
    // Work between frames that ran past this frame's start: the player waits for it from the
    // moment it was due.
    if (lateSince_) frameStart = lateSince_;
    lateSince_ = 0;
    frameStart_ = frameStart;
    SDL_Event e;
    while (SDL_PollEvent(&e)) events.handle(e);
    // While the mouse's button is down the pointer is followed outside the window too. It is
    // taken and given back as the frame ends up, not at each click the frame brought.
    if (events.mouseHeld() != pointerTaken_) {
        pointerTaken_ = events.mouseHeld();
        SDL_CaptureMouse(pointerTaken_ ? SDL_TRUE : SDL_FALSE);
        ++stats_.pointerGrabs;
    }
    if (events.quitRequested()) return Frame::Stop;
    AudioOutput& audio = engine_.services().audio;
    if (events.takeAudioLost()) audio.deviceLost();
    if (events.takeAudioAdded()) audio.deviceReturned();
    if (events.inBackground()) {
        // Out of sight: no frames, no sound, no battery spent; the settings are already
        // kept, so the system may end the game here at any moment.
        if (!pausedInBackground_) audio.setPaused(true);
        pausedInBackground_ = true;
        return Frame::Hidden;
    }
    if (pausedInBackground_) {
        audio.setPaused(false);
        // The time out of sight is no time of the game's.
        last_ = SDL_GetPerformanceCounter();
    }
    pausedInBackground_ = false;
    if (events.takeDeviceReset()) stage_.dropTextures();
    if (events.takeResize()) {
        // Also when the renderer's target textures were lost: the kept stage with them.
        stage_.repaintAll();
        fitCamera();
        fitInput();
    }

    Uint64 start = SDL_GetPerformanceCounter();
    double dt = std::min(secondsSince(last_, start), kLongestStep);
    last_ = start;
    if (beforeFrame) beforeFrame();
    engine_.step(dt);
    if (engine_.failure()) {
        status_ = 2;
        return Frame::Stop;
    }
    if (engine_.services().quit.requested()) return Frame::Stop;

    bool wantCursor = engine_.input().cursorVisible();
    if (wantCursor != cursorShown_) {
        SDL_ShowCursor(wantCursor ? SDL_ENABLE : SDL_DISABLE);
        cursorShown_ = wantCursor;
    }
    stage_.draw(engine_.scene(), engine_.camera());
    while (nextShot_ < options_.screenshots.size() &&
           clock.reached(options_.screenshots[nextShot_].t))
        if (!screenshot(options_.screenshots[nextShot_++].file)) status_ = 3;
    Uint64 presentStart = SDL_GetPerformanceCounter();
    SDL_RenderPresent(window_.renderer());
    Uint64 presented = SDL_GetPerformanceCounter();
    frames_->add(engine_.scene().name(),
                 static_cast<float>(secondsSince(frameStart, presented) * 1000),
                 static_cast<float>(secondsSince(presentStart, presented) * 1000));
    upcoming_.frame(engine_, stage_);
    // Pictures finished in the background become textures in the frame's spare time. Not
    // after a busy frame (a big picture zooming in): that would make the next frame late.
    // The stage takes them in while drawing if it has waited too long.
    if (secondsSince(frameStart, presentStart) < kFramePeriod * kRoomyShare) {
        stage_.betweenFrames();
        Uint64 now = SDL_GetPerformanceCounter();
        if (now > frameStart + period) lateSince_ = frameStart + period;
    }
    if (++stats_.frames == 1)
        stats_.firstFrameEpochNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();

    if (options_.frames && stats_.frames >= *options_.frames) return Frame::Stop;
    if (options_.seconds && clock.reached(*options_.seconds)) return Frame::Stop;
    return Frame::Drawn;
}

int WindowRunner::finish() {
    givePointerBack();
    FrameStats::Summary all = frames_->overall();
    stats_.medianFrameMs = all.medianMs;
    stats_.p99FrameMs = all.p99Ms;
    stats_.worstFrameMs = all.worstMs;
    stats_.medianPresentMs = all.medianPresentMs;
    stats_.firstFrameMs = frames_->firstFrameMs();
    stats_.scenes = frames_->perScene();
    return status_;
}

}  // namespace cake
