#pragma once

namespace cake {

class SoundSource;
class SpriteAnimator;

// A clip that runs only while the child holds a prop over its target (the mixer in the bowl, the
// cream bag over the cake), with its sound. Called on every held frame: the clip goes on from
// where the last hold paused it, or starts, and the sound plays; nothing restarts.
void keepHeldClipRunning(SpriteAnimator& clip, SoundSource& sound);

}  // namespace cake
