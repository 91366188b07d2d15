/*
 * Tracks which sounds count as playing by noting a clock time at which each source ends, without
 * producing any sound.
 */
#include "platform/audio/TimedAudio.h"

#include <limits>

#include "platform/audio/SoundSource.h"

namespace cake {

void TimedAudio::play(SoundSource& source) {
    double length = lengthOf_ ? lengthOf_(source.clip) : 1.0;
    // Playing again replaces the end time; a loop lasts until stop.
    endsAt_[&source] = source.loop ? std::numeric_limits<double>::infinity() : clock_.time + length;
}

void TimedAudio::stop(SoundSource& source) { endsAt_.erase(&source); }

bool TimedAudio::isPlaying(const SoundSource& source) const {
    auto it = endsAt_.find(&source);
    return it != endsAt_.end() && clock_.time < it->second;
}

}  // namespace cake
