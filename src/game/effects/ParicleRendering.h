#pragma once

#include "engine/script/Script.h"

namespace cake {

// Puts a particle effect (or a sprite) in front of or behind the sprites around it.
class ParicleRendering : public Script {
  public:
    static const ClassInfo& classInfo();

    int sortingorder = 0;

    void start() override;
};

}  // namespace cake
