/*
 * Passes pointer and back-key events straight to Input, and keeps the rest (quit, resize, audio
 * and graphics device changes) as flags for the caller to collect. held_ decides which pointer
 * events count: a press is taken only while it is None, and only the holder's own lift, or losing
 * the window, sets it back. Each Down is therefore followed by one Up before the next Down.
 */
#include "frontends/sdl/window/EventTranslator.h"

#include "engine/input/Input.h"

namespace cake {

void EventTranslator::setScreen(int windowWidth, int windowHeight, int outputWidth,
                                int outputHeight) {
    outputW_ = static_cast<float>(outputWidth);
    outputH_ = static_cast<float>(outputHeight);
    // A window 1280 points wide with 2560 pixels of output gives a scale of 2, so a click at x =
    // 100 lands at 200. A width of zero would divide by zero, so the scale falls back to 1.
    scaleX_ = windowWidth > 0 ? outputW_ / windowWidth : 1;
    scaleY_ = windowHeight > 0 ? outputH_ / windowHeight : 1;
}

void EventTranslator::press(Holder who, Vec2 at) {
    held_ = who;
    // Kept for releases forced by an event that carries no position.
    last_ = at;
    input_.pointer(Input::Phase::Down, at);
}

void EventTranslator::moveTo(Vec2 at) {
    last_ = at;
    input_.pointer(Input::Phase::Move, at);
}

void EventTranslator::release(Vec2 at) {
    held_ = Holder::None;
    last_ = at;
    input_.pointer(Input::Phase::Up, at);
}

void EventTranslator::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches arrive as finger events; a mouse event made from one would count it twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (held_ == Holder::None) press(Holder::Mouse, fromWindow(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Moves pass with no button held too, so Input also hears of a hovering mouse; only a
            // finger that holds the pointer shuts them out.
            if (e.motion.which == SDL_TOUCH_MOUSEID || held_ == Holder::Finger) break;
            moveTo(fromWindow(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // After a forced release the holder is None, so the button's late lift sends no second
            // Up.
            if (held_ == Holder::Mouse) release(fromWindow(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
            if (held_ != Holder::None) break;
            // Later finger events are matched against this id, which keeps a second finger from
            // moving or ending the first one's drag.
            finger_ = e.tfinger.fingerId;
            press(Holder::Finger, fromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (held_ == Holder::Finger && e.tfinger.fingerId == finger_)
                moveTo(fromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (held_ == Holder::Finger && e.tfinger.fingerId == finger_)
                release(fromTouch(e.tfinger.x, e.tfinger.y));
            break;
        // Taken on the lift because a key held down repeats its presses but lifts once.
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                input_.backKey();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            if (held_ != Holder::None) release(last_);
            background_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            break;
        case SDL_AUDIODEVICEREMOVED:
            // Microphones come and go through the same events and do not affect playback.
            if (!e.adevice.iscapture) audioLost_ = true;
            break;
        case SDL_AUDIODEVICEADDED:
            if (!e.adevice.iscapture) audioAdded_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_LEAVE:
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (held_ != Holder::None) release(last_);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    resized_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
            // Here the textures survive but what was drawn into them is lost, so a resize is
            // enough; a device reset loses the textures too and raises both flags.
            resized_ = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            resized_ = true;
            deviceReset_ = true;
            break;
        default:
            break;
    }
}

}  // namespace cake
