/*
 * Resumes a paused clip and otherwise calls play() on it, starting the sound only when it is
 * silent.
 */
#include "scenes/HeldClip.h"

#include "platform/anim/SpriteAnimator.h"
#include "platform/audio/SoundSource.h"

namespace cake {

void keepHeldClipRunning(SpriteAnimator& clip, SoundSource& sound) {
    if (clip.isPaused()) {
        if (!sound.isPlaying()) sound.play();
        clip.resume();
    } else {
        clip.play();
        if (!sound.isPlaying()) sound.play();
    }
}

}  // namespace cake
