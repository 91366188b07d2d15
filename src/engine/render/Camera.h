#pragma once

#include "engine/base/Vec3.h"

namespace cake {

// The main camera: an orthographic view of a fixed 16:9 stage, fitted whole into the window.
//
// Why this stage: the scenes park props "out of view" at |x| >= 4.8 and slide buttons in to
// y = -3.09, while the menu's title rests at y = -2.76. A view of x in [-6.667, 6.667] and y in
// [-3.75, 3.75] shows every resting place with a margin; the cooking scenes hide their parking
// spots behind foreground furniture inside the stage. A window of another shape (4:3 to 21:9)
// shows the whole stage and fills the rest with a themed frame, so nothing outside the stage is
// ever seen and nothing inside it is ever cut off.
class Camera {
  public:
    static constexpr float kStageHalfWidth = 6.6666667f;
    static constexpr float kStageHalfHeight = 3.75f;

    void setScreenSize(int width, int height);
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // Pixels per world unit, and the stage's rectangle on screen.
    float scale() const { return scale_; }
    Vec2 stageOrigin() const { return {offsetX_, offsetY_}; }  // top-left of the stage, pixels
    Vec2 stageSize() const { return {kStageHalfWidth * 2 * scale_, kStageHalfHeight * 2 * scale_}; }

    Vec3 screenToWorld(Vec3 screen) const;  // z passes through
    Vec2 worldToScreen(Vec3 world) const;

  private:
    int width_ = 1280, height_ = 720;
    float scale_ = 96;
    float offsetX_ = 0, offsetY_ = 0;
};

}  // namespace cake
