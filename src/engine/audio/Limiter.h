#pragma once

#include <cstddef>
#include <vector>

namespace cake {

// The last stage of the mix: a look-ahead peak limiter. Sounds the game starts together (a click
// on a ding on the music) can add up past full scale; instead of clipping, the limiter turns the
// whole mix down just enough, a moment before the peak, and lets it come back up over a tenth of a
// second. Below the ceiling it changes nothing but the delay.
//
// How it holds the ceiling: each frame asks for the gain that would bring it to the ceiling; the
// gain used is the smallest asked for over the look-ahead window, eased back up by the release,
// then averaged over the window. Every value in that average is at most what the delayed frame
// asked for, so the average is too: no frame leaves louder than the ceiling, and the gain moves in
// ramps, never in steps that would click.
class Limiter {
  public:
    // -1 dBFS with a little room for rounding to 16 bits.
    static constexpr float kCeiling = 0.88f;
    static constexpr double kLookAheadSeconds = 0.0015;
    static constexpr double kReleaseSeconds = 0.1;

    Limiter(int sampleRate, int channels, float ceiling = kCeiling);

    // Frames are interleaved, in full scale ±1. `out` may be `in`. Each frame comes out
    // `delayFrames()` later than it went in; the first ones out are silence.
    void process(const float* in, float* out, size_t frames);
    size_t delayFrames() const { return lookAhead_; }
    // The smallest gain used so far (1 when the mix never reached the ceiling).
    float deepestGain() const { return deepest_; }
    // How many frames left with a gain below 1.
    size_t framesLimited() const { return limited_; }

  private:
    float ceiling_;
    int channels_;
    size_t lookAhead_;
    double release_;
    // Rings of `lookAhead_ + 1` entries: the delayed input, the gain each frame asked for, and
    // the released gain whose running sum gives the average.
    std::vector<float> delay_;
    std::vector<float> wanted_;
    std::vector<double> eased_;
    size_t at_ = 0;
    float smallest_ = 1;  // of `wanted_`
    double easedSum_ = 0;
    double easedNow_ = 1;
    float deepest_ = 1;
    size_t limited_ = 0;
};

}  // namespace cake
