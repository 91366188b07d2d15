#pragma once

#include <SDL.h>

#include <optional>

#include "engine/base/Vec3.h"

namespace cake {

class Input;

// Turns SDL's events into the engine's one primary pointer and back key. The first finger on
// the glass, or the mouse's left button, is the pointer; other fingers are ignored until it
// lifts. A pointer that loses the window (focus gone, app sent away) is released where it was, so
// no drag is left hanging. Positions are in the renderer's output pixels, the camera's space.
class EventTranslator {
  public:
    explicit EventTranslator(Input& input) : input_(input) {}

    // Window size in points and renderer output in pixels; they differ on high-density screens.
    void setScreen(int windowWidth, int windowHeight, int outputWidth, int outputHeight);
    void handle(const SDL_Event& event);

    // The mouse's button holds the pointer (a finger needs nothing of the window to be followed).
    bool mouseHeld() const { return held_ == Holder::Mouse; }
    bool quitRequested() const { return quit_; }
    // Sent away on a phone (another app, the home button) and not back yet.
    bool inBackground() const { return background_; }
    // True once after the sound device went away, and once after a sound device came.
    bool takeAudioLost() {
        bool r = audioLost_;
        audioLost_ = false;
        return r;
    }
    bool takeAudioAdded() {
        bool r = audioAdded_;
        audioAdded_ = false;
        return r;
    }
    // True once after the window changed size or its pixels were lost.
    bool takeResize() {
        bool r = resized_;
        resized_ = false;
        return r;
    }
    // True once after the renderer lost its textures (a phone's graphics device was reset).
    bool takeDeviceReset() {
        bool r = deviceReset_;
        deviceReset_ = false;
        return r;
    }

  private:
    enum class Holder { None, Mouse, Finger };
    Vec2 fromWindow(float x, float y) const { return {x * scaleX_, y * scaleY_}; }
    Vec2 fromTouch(float x, float y) const { return {x * outputW_, y * outputH_}; }
    void press(Holder who, Vec2 at);
    void moveTo(Vec2 at);
    void release(Vec2 at);

    Input& input_;
    float scaleX_ = 1, scaleY_ = 1;
    float outputW_ = 1280, outputH_ = 720;
    Holder held_ = Holder::None;
    SDL_FingerID finger_ = 0;
    Vec2 last_;
    bool quit_ = false;
    bool resized_ = false;
    bool deviceReset_ = false;
    bool background_ = false;
    bool audioLost_ = false;
    bool audioAdded_ = false;
};

}  // namespace cake
