#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

// An RGBA picture to draw the plot into and save as PNG.
class Canvas {
  public:
    struct Rgb {
        std::uint8_t r, g, b;
    };

    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    void fill(int x, int y, int w, int h, Rgb c);
    void pixel(int x, int y, Rgb c) { fill(x, y, 1, 1, c); }
    // A round dot of the given radius; a curve is a dense row of these.
    void dot(float x, float y, float radius, Rgb c);
    bool savePng(const std::string& path) const;
    std::string error() const { return SDL_GetError(); }

  private:
    SDL_Surface* surface_;
    int width_, height_;
};
