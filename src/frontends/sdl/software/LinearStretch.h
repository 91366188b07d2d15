#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace cake {

// A smoothed stretch of a 32-bit picture, made a few rows and columns at a time: the samples and
// the arithmetic of SDL's own smoothed stretch (its vector code, one rounding per channel), so a
// stretch made in bands on several threads gives the very pixels SDL makes of it in one go.
// `matchesRenderer()` checks that against the SDL in use before anyone relies on it.
//
// Pictures under two pixels across or down are not stretched here: SDL reads past their edge.
class LinearStretch {
  public:
    static constexpr int kLargest = 65535;  // SDL's own bound on either side

    // Whether a picture of `src` pixels stretches to `dst` here.
    static bool fits(int srcW, int srcH, int dstW, int dstH);
    LinearStretch(int srcW, int srcH, int dstW, int dstH);

    // Columns [x0, x1) of rows [y0, y1) of the stretched picture into `out`, `outPitch` bytes
    // from row to row; `src` is the picture's top-left pixel, `srcPitch` bytes a row.
    void rows(const Uint32* src, int srcPitch, int x0, int x1, int y0, int y1, Uint32* out,
              int outPitch) const;

    // Whether this SDL stretches as this class does (asked of SDL once, on a few awkward sizes).
    static bool matchesRenderer();

  private:
    // Where each pixel along one side samples: the first of the two source pixels it mixes, and
    // how much of the second, in 128ths.
    struct Sample {
        int index = 0;
        int frac = 0;
    };
    static std::vector<Sample> samples(int from, int to);

    std::vector<Sample> across_, down_;
};

}  // namespace cake
