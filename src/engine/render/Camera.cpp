/*
 * Maps between window pixels and stage units, flipping y because screen y grows downwards.
 */
#include "engine/render/Camera.h"

#include <algorithm>

namespace cake {

void Camera::setScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // The tighter axis sets the scale: 1024 by 768 gives 76.8, not 102.4, leaving 96 pixels above
    // and below the stage.
    scale_ = std::min(width_ / (kStageHalfWidth * 2), height_ / (kStageHalfHeight * 2));
    offsetX_ = (width_ - kStageHalfWidth * 2 * scale_) / 2;
    offsetY_ = (height_ - kStageHalfHeight * 2 * scale_) / 2;
}

Vec3 Camera::screenToWorld(Vec3 s) const {
    return {(s.x - offsetX_) / scale_ - kStageHalfWidth,
            kStageHalfHeight - (s.y - offsetY_) / scale_, s.z};
}

Vec2 Camera::worldToScreen(Vec3 w) const {
    return {offsetX_ + (w.x + kStageHalfWidth) * scale_,
            offsetY_ + (kStageHalfHeight - w.y) * scale_};
}

}  // namespace cake
