#include "frontends/sdl/drawing/StageGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/Camera.h"

namespace cake {

SDL_FRect StageGeometry::onWholePixels(const SDL_Rect& src, const SDL_FRect& dst) {
    // Unturned, a copy goes on whole pixels, and one within a pixel of the texture's own size is
    // made at exactly that size: the software renderer then copies rows instead of resampling
    // them, and a picture that just spans the stage meets its edges exactly.
    auto axis = [](float at, float size, int native, float& outAt, float& outSize) {
        if (std::abs(size - static_cast<float>(native)) < 1) {
            outSize = static_cast<float>(native);
            outAt = std::round(at + size / 2 - outSize / 2);
        } else {
            outAt = std::round(at);
            outSize = std::round(at + size) - outAt;
        }
    };
    SDL_FRect r;
    axis(dst.x, dst.w, src.w, r.x, r.w);
    axis(dst.y, dst.h, src.h, r.y, r.h);
    return r;
}

SDL_Rect StageGeometry::stageRect(const Camera& camera) {
    Vec2 o = camera.stageOrigin();
    Vec2 s = camera.stageSize();
    // The slack keeps an exact fit (1280 wide for a 1280 window) from losing its last column.
    constexpr float slack = 1e-3f;
    int x0 = static_cast<int>(std::ceil(o.x - slack));
    int y0 = static_cast<int>(std::ceil(o.y - slack));
    int x1 = static_cast<int>(std::floor(o.x + s.x + slack));
    int y1 = static_cast<int>(std::floor(o.y + s.y + slack));
    x0 = std::clamp(x0, 0, camera.screenWidth());
    y0 = std::clamp(y0, 0, camera.screenHeight());
    x1 = std::clamp(x1, x0, camera.screenWidth());
    y1 = std::clamp(y1, y0, camera.screenHeight());
    return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect StageGeometry::turnedBounds(const SDL_FRect& dst, float angle, SDL_FPoint pivot) {
    double a = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    float px = dst.x + pivot.x, py = dst.y + pivot.y;
    float x0 = px, x1 = px, y0 = py, y1 = py;
    for (auto [cx, cy] : {std::pair{0.0f, 0.0f}, {dst.w, 0.0f}, {dst.w, dst.h}, {0.0f, dst.h}}) {
        float dx = cx - pivot.x, dy = cy - pivot.y;
        float x = px + dx * c - dy * s, y = py + dx * s + dy * c;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    constexpr int spare = 3;
    int left = static_cast<int>(std::floor(x0)) - spare,
        top = static_cast<int>(std::floor(y0)) - spare;
    return {left, top, static_cast<int>(std::ceil(x1)) + spare - left,
            static_cast<int>(std::ceil(y1)) + spare - top};
}

}  // namespace cake
