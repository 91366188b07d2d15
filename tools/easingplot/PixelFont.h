#pragma once

#include <string_view>

#include "Canvas.h"

// A 5x7 pixel font (with descenders) built in, so the plot looks the same wherever it is drawn and
// needs no font package. Letters, digits and a little punctuation; anything else draws as a box.
class PixelFont {
  public:
    static constexpr int kGlyphWidth = 5, kGlyphHeight = 9;  // 7 above the baseline, 2 below

    explicit PixelFont(int scale) : scale_(scale) {}
    int textWidth(std::string_view text) const;
    int height() const { return kGlyphHeight * scale_; }
    void draw(Canvas& canvas, int x, int y, std::string_view text, Canvas::Rgb colour) const;

  private:
    int scale_;
};
