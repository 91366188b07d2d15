/*
 * Picks resume or play by the clip's paused state, and leaves a sound that is already playing
 * alone.
 */
#include "game/kitchen/HeldClip.h"

#include "engine/anim/SpriteAnimator.h"
#include "engine/audio/SoundSource.h"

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
