#pragma once

#include "engine/script/Script.h"

namespace cake {

// Keeps the background music's object alive across every scene change. The music itself is the
// object's sound source, set up in the scene to loop and play on its own.
class BgSoundScript : public Script {
  public:
    static const ClassInfo& classInfo();
    void start() override;
};

}  // namespace cake
