#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace cake {

Limiter::Limiter(int sampleRate, int channels, float ceiling)
    : ceiling_(ceiling),
      channels_(std::max(1, channels)),
      lookAhead_(static_cast<size_t>(std::lround(kLookAheadSeconds * std::max(1, sampleRate)))),
      release_(1.0 - std::exp(-1.0 / (kReleaseSeconds * std::max(1, sampleRate)))) {
    const size_t window = lookAhead_ + 1;
    delay_.assign(window * channels_, 0.0f);
    wanted_.assign(window, 1.0f);
    eased_.assign(window, 1.0);
    easedSum_ = static_cast<double>(window);
}

void Limiter::process(const float* in, float* out, size_t frames) {
    const size_t window = lookAhead_ + 1;
    const auto channels = static_cast<size_t>(channels_);
    for (size_t f = 0; f < frames; ++f) {
        const float* frame = in + f * channels;
        float peak = 0;
        for (size_t c = 0; c < channels; ++c) peak = std::max(peak, std::abs(frame[c]));
        const float wanted = peak > ceiling_ ? ceiling_ / peak : 1.0f;

        // The slot written now held the frame that has just left the window.
        const float leaving = wanted_[at_];
        wanted_[at_] = wanted;
        if (wanted <= smallest_)
            smallest_ = wanted;
        else if (leaving <= smallest_)
            smallest_ = *std::min_element(wanted_.begin(), wanted_.end());
        easedNow_ = std::min<double>(smallest_, easedNow_ + (1.0 - easedNow_) * release_);
        if (1.0 - easedNow_ < 1e-9) easedNow_ = 1.0;
        easedSum_ += easedNow_ - eased_[at_];
        eased_[at_] = easedNow_;
        const double gain = std::min(1.0, easedSum_ / static_cast<double>(window));

        std::copy(frame, frame + channels, delay_.begin() + static_cast<long>(at_ * channels));
        at_ = (at_ + 1) % window;
        // Once a window, the running sum starts afresh, so rounding never piles up into a gain
        // a hair under 1 on a quiet mix.
        if (at_ == 0) easedSum_ = std::accumulate(eased_.begin(), eased_.end(), 0.0);
        // The oldest frame in the ring is the one `lookAhead_` frames back: it goes out now.
        const float* delayed = delay_.data() + at_ * channels;
        float* to = out + f * channels;
        for (size_t c = 0; c < channels; ++c)
            to[c] = std::clamp(static_cast<float>(delayed[c] * gain), -ceiling_, ceiling_);
        if (gain < 1.0 - 1e-6) {
            ++limited_;
            deepest_ = std::min(deepest_, static_cast<float>(gain));
        }
    }
}

}  // namespace cake
