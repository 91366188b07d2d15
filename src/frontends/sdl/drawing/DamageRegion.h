#pragma once

#include <SDL.h>

#include <vector>

namespace cake {

// Dirty rectangles: the part of the stage that must be painted again this frame, kept as a
// coarse grid of tiles and handed out as a few rectangles.
class DamageRegion {
  public:
    static constexpr int kTile = 32;  // pixels
    // Past this share of the area, one rectangle over all of it costs less than many passes.
    static constexpr float kWholeShare = 0.6f;

    // Nothing damaged, within `area`.
    void reset(const SDL_Rect& area);
    void add(const SDL_Rect& r);
    void addAll() { all_ = true; }
    bool all() const { return all_; }
    bool empty() const { return !all_ && !any_; }
    const SDL_Rect& area() const { return area_; }

    // At most `most` rectangles, none overlapping another, that together hold every damaged
    // pixel (and a few more). Each of `whole` lies either wholly inside one of them or outside
    // them all: a draw that must not be cut anywhere but where it was cut before gives its
    // rectangle here. Of each of `joined`, what is damaged lies in one of them: work done once
    // for all of it per rectangle (a group composed through layers) gives its area here.
    std::vector<SDL_Rect> rects(const std::vector<SDL_Rect>& whole,
                                const std::vector<SDL_Rect>& joined = {}, size_t most = 64) const;

  private:
    SDL_Rect area_{0, 0, 0, 0};
    int columns_ = 0, rows_ = 0;
    std::vector<unsigned char> tiles_;
    bool all_ = false, any_ = false;
};

}  // namespace cake
