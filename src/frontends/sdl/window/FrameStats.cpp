/*
 * Gathers the time of each frame and of its present by scene, and reduces them to medians, a 99th
 * percentile and a worst case when asked. The first frame ever added is kept apart in first_ and
 * enters no summary.
 */
#include "frontends/sdl/window/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace cake {

void FrameStats::add(const std::string& scene, float frameMs, float presentMs) {
    if (!seenFirst_) {
        seenFirst_ = true;
        first_ = frameMs;
        return;
    }
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const Times& t) { return t.scene == scene; });
    // A scene seen again adds to its earlier entry, so scenes stay in the order they first
    // appeared.
    if (it == scenes_.end()) it = scenes_.insert(scenes_.end(), Times{scene, {}, {}});
    it->frame.push_back(frameMs);
    it->present.push_back(presentMs);
}

// Takes a copy because nth_element reorders it. The result is a time really measured: of 10 times,
// q = 0.99 gives rank 10, the largest, and q = 0.5 gives rank 5, index 4.
double FrameStats::quantile(std::vector<float> times, double q) {
    if (times.empty()) return 0;
    auto rank = static_cast<size_t>(std::ceil(std::clamp(q, 0.0, 1.0) * times.size()));
    // Rank 0, from q = 0, is raised to 1 before the subtraction, which would otherwise wrap.
    size_t at = std::clamp<size_t>(rank, 1, times.size()) - 1;
    std::nth_element(times.begin(), times.begin() + static_cast<long>(at), times.end());
    return times[at];
}

FrameStats::Summary FrameStats::summarise(const std::vector<float>& frame,
                                          const std::vector<float>& present) {
    Summary s;
    s.frames = static_cast<long>(frame.size());
    if (frame.empty()) return s;
    s.medianMs = quantile(frame, 0.5);
    s.p99Ms = quantile(frame, 0.99);
    s.worstMs = *std::max_element(frame.begin(), frame.end());
    s.medianPresentMs = quantile(present, 0.5);
    return s;
}

// Pools the raw times, since medians of separate scenes cannot be combined into one.
FrameStats::Summary FrameStats::overall() const {
    std::vector<float> frame, present;
    for (const Times& t : scenes_) {
        frame.insert(frame.end(), t.frame.begin(), t.frame.end());
        present.insert(present.end(), t.present.begin(), t.present.end());
    }
    return summarise(frame, present);
}

std::vector<FrameStats::SceneSummary> FrameStats::perScene() const {
    std::vector<SceneSummary> out;
    for (const Times& t : scenes_) out.push_back({t.scene, summarise(t.frame, t.present)});
    return out;
}

}  // namespace cake
