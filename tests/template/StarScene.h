#pragma once

// A scene script to copy. Rename StarScene (file, class, table name) to your scene's script,
// keep what you need, delete the rest. Every name in quotes is what the scene file uses.

#include <string>

#include "engine/audio/SoundSource.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/script/Script.h"
#include "engine/script/Uses.h"

namespace cake {

// Say what the child sees and does here, as a story: the star pops up, the child taps it, it
// rings and sparkles, and the game goes on to the next scene.
class StarScene : public Script {
  public:
    static const ClassInfo& classInfo();

    // Fields: set in the scene file, each listed once in the class table.
    std::string nextScene = "MainMenu";

    // The objects of the scene this script works with: typed, named once in the class table.
    // Each is looked up when used, so a prop hidden now stops the step, as a missing one does.
    Uses<SceneObject> star;
    Uses<SoundSource> doneSound;
    Uses<ParticleEmitter> sparkle;

    void start() override;

    // Handlers and routines: what buttons and delayed calls reach by name.
    void StarTapped();
    TimedRoutine WaitNext();
};

}  // namespace cake
