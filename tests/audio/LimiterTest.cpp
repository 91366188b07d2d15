/*
 * Runs generated waves through Limiter and compares what comes out with what went in, shifted by
 * delayFrames(). stereo() builds the input from one function per channel, limited() feeds it
 * through in blocks and peak() finds the loudest sample. The limiter carries delayed samples from
 * one process() call to the next, so each run starts with a new one and passes its blocks in
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/Limiter.h"

using namespace cake;

namespace {

constexpr int kRate = 44100;

// Interleaved stereo: `left` and `right` give each frame's two samples.
template <typename Left, typename Right>
std::vector<float> stereo(size_t frames, Left left, Right right) {
    std::vector<float> s(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        s[2 * i] = left(i);
        s[2 * i + 1] = right(i);
    }
    return s;
}

float sine(size_t i, double hz, double level) {
    return static_cast<float>(level * std::sin(2 * std::numbers::pi * hz * i / kRate));
}

// The last block takes what is left: 44100 frames in blocks of 1024 make 43 full blocks and one of
// 68.
std::vector<float> limited(const std::vector<float>& in, Limiter& limiter, size_t block = 1024) {
    std::vector<float> out(in.size());
    for (size_t f = 0; f < in.size() / 2; f += block) {
        size_t n = std::min(block, in.size() / 2 - f);
        limiter.process(in.data() + 2 * f, out.data() + 2 * f, n);
    }
    return out;
}

// Loudest absolute sample of both channels between two frame numbers. With the default end, 2 *
// SIZE_MAX wraps round to SIZE_MAX - 1, still above s.size(), so the scan runs to the end of the
// vector.
float peak(const std::vector<float>& s, size_t fromFrame = 0, size_t toFrame = SIZE_MAX) {
    float p = 0;
    for (size_t i = 2 * fromFrame; i < std::min(s.size(), 2 * toFrame); ++i)
        p = std::max(p, std::abs(s[i]));
    return p;
}

}  // namespace

TEST(Limiter, BelowTheCeilingOnlyDelays) {
    Limiter limiter(kRate, 2);
    const size_t frames = kRate / 2;
    auto in = stereo(
        frames, [](size_t i) { return sine(i, 440, 0.8); },
        [](size_t i) { return sine(i, 660, -0.5); });
    // 333 does not divide the 22050 frames, so the last block has only 72. The exact comparison
    // below therefore also shows that block edges leave no mark.
    auto out = limited(in, limiter, 333);
    const size_t d = limiter.delayFrames();
    ASSERT_GT(d, 0u);
    // 44100 / 200 is 220 frames, about 5 ms.
    EXPECT_LT(d, static_cast<size_t>(kRate / 200)) << "a tap's click must stay close to the tap";
    for (size_t i = 0; i < 2 * d; ++i) EXPECT_EQ(out[i], 0.0f);
    for (size_t i = 2 * d; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - 2 * d]) << i;
    EXPECT_EQ(limiter.framesLimited(), 0u);
    EXPECT_EQ(limiter.deepestGain(), 1.0f);
}

// Whatever piles up, nothing leaves louder than the ceiling, the gain never jumps, and once the
// loud part is over the mix is back at its own level.
TEST(Limiter, SoundsThatPileUpStayUnderTheCeilingAndComeBack) {
    struct Case {
        const char* what;
        float (*left)(size_t);
        float (*right)(size_t);
        bool smooth;  // the input has no jumps of its own
    };
    const Case cases[] = {
        {"four loud tones at once",
         [](size_t i) {
             return i < kRate / 4 ? sine(i, 220, 0.8) + sine(i, 330, 0.8) + sine(i, 550, 0.8) +
                                        sine(i, 880, 0.8)
                                  : sine(i, 440, 0.3);
         },
         [](size_t i) { return i < kRate / 4 ? sine(i, 440, 0.9) : sine(i, 440, 0.3); }, true},
        {"one spike out of silence",
         [](size_t i) { return i == 1000 ? 4.0f : (i > kRate / 4 ? sine(i, 440, 0.3) : 0.0f); },
         [](size_t i) { return i > kRate / 4 ? sine(i, 440, 0.3) : 0.0f; }, false},
        {"loud on the right only turns both down", [](size_t i) { return sine(i, 440, 0.3); },
         [](size_t i) { return i < kRate / 4 ? sine(i, 300, 2.0) : 0.0f; }, true},
    };
    for (const Case& c : cases) {
        Limiter limiter(kRate, 2);
        const size_t frames = kRate;
        auto in = stereo(frames, c.left, c.right);
        auto out = limited(in, limiter);
        const size_t d = limiter.delayFrames();
        EXPECT_LE(peak(out), Limiter::kCeiling) << c.what;
        EXPECT_LT(20 * std::log10(Limiter::kCeiling), -1.0) << "at or below -1 dBFS";
        EXPECT_LT(limiter.deepestGain(), 1.0f) << c.what;
        // A step in the gain shows as a step in a quiet, slow wave; a ramp does not.
        double biggestStep = 0;
        // Starts at frame d + 1 so that the frame before it is already delayed input, not the
        // initial silence. Only the left channel is measured. A 440 Hz wave at level 0.3 moves by
        // at most about 0.019 a frame on its own, far below the limit of 0.35.
        for (size_t i = 2 * (d + 1); i < out.size(); i += 2)
            biggestStep = std::max<double>(biggestStep, std::abs(out[i] - out[i - 2]));
        // The spike goes from 0 to 4 within one frame, so its output may step without any step in
        // the gain.
        if (c.smooth) {
            EXPECT_LT(biggestStep, 0.35) << c.what;
        }
        // Two thirds of a second after the loud part, the quiet tone is heard as it was.
        const size_t late = frames * 9 / 10;
        for (size_t i = late; i < frames; ++i)
            ASSERT_NEAR(out[2 * i], in[2 * (i - d)], 1e-3) << c.what << " at frame " << i;
    }
}

TEST(Limiter, OneChannelAndAnotherRate) {
    Limiter limiter(48000, 1);
    std::vector<float> in(48000);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float>(1.7 * std::sin(2 * std::numbers::pi * 300 * i / 48000.0));
    std::vector<float> out(in.size());
    // With one channel a frame is one sample, so in.size() is also the frame count.
    limiter.process(in.data(), out.data(), in.size());
    EXPECT_LE(*std::max_element(out.begin(), out.end()), Limiter::kCeiling);
    EXPECT_GT(*std::max_element(out.begin(), out.end()), Limiter::kCeiling * 0.95f)
        << "turned down to the ceiling, not far below it";
    // 72 frames at 48000 a second are 1.5 ms.
    EXPECT_EQ(limiter.delayFrames(), 72u);
}
