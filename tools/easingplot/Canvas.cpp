/*
 * Draws filled rectangles and round dots into one SDL surface in memory and saves it as PNG. Dots
 * pass through fill too, so a surface that could not be created makes drawing a no-op and savePng
 * return false.
 */
#include "Canvas.h"

#include <SDL_image.h>

#include <cmath>

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
}

Canvas::~Canvas() {
    if (surface_) SDL_FreeSurface(surface_);
}

void Canvas::fill(int x, int y, int w, int h, Rgb c) {
    if (!surface_) return;
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(surface_, &r, SDL_MapRGBA(surface_->format, c.r, c.g, c.b, 255));
}

void Canvas::dot(float cx, float cy, float radius, Rgb c) {
    int r = static_cast<int>(std::ceil(radius));
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            float px = std::round(cx) + static_cast<float>(dx),
                  py = std::round(cy) + static_cast<float>(dy);
            // Measured from the exact centre: at cx 10.4 and radius 1.7, column 12 is 1.6 away,
            // column 8 is 2.4.
            if ((px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius)
                pixel(static_cast<int>(px), static_cast<int>(py), c);
        }
}

bool Canvas::savePng(const std::string& path) const {
    return surface_ && IMG_SavePNG(surface_, path.c_str()) == 0;
}
