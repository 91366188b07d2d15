/*
 * Stands in for a mixer by keeping, for each source, the game time at which its sound ends and
 * comparing that with the clock. A sound that runs out is not erased: its entry merely stops
 * counting until a stop, a forget or a new play deals with it.
 */
#include "engine/audio/TimedAudio.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/SoundSource.h"

namespace cake {

void TimedAudio::play(SoundSource& source) {
    double length = lengthOf_ ? lengthOf_(source.clip) : 1.0;
    // Playing again overwrites the entry: a 2 s clip started at 10 and again at 11 ends at 13.
    endsAt_[&source] = source.loop ? std::numeric_limits<double>::infinity() : clock_.time + length;
}

void TimedAudio::stop(SoundSource& source) {
    endsAt_.erase(&source);
}

void TimedAudio::forget(SoundSource& source) {
    auto it = endsAt_.find(&source);
    if (it == endsAt_.end()) return;
    // Orphans have no source left to stop them, so finished ones are swept out here to keep the
    // list from growing.
    std::erase_if(orphansEndAt_, [&](double end) { return clock_.time >= end; });
    // A loop's infinite end must not be kept, or it would count as playing for good.
    if (!std::isinf(it->second) && clock_.time < it->second) orphansEndAt_.push_back(it->second);
    endsAt_.erase(it);
}

size_t TimedAudio::playingCount() const {
    size_t n = 0;
    for (double end : orphansEndAt_) n += clock_.time < end;
    for (auto& [source, end] : endsAt_) n += clock_.time < end;
    return n;
}

bool TimedAudio::isPlaying(const SoundSource& source) const {
    auto it = endsAt_.find(&source);
    return it != endsAt_.end() && clock_.time < it->second;
}

}  // namespace cake
