#pragma once

#include "engine/audio/SoundSource.h"
#include "engine/particles/ParticleEmitter.h"
#include "game/decorating/StripItemDrag.h"

namespace cake {

// An item of the dolls strip: a doll dropped on the cake stands in it, the cake her skirt.
class DollDrag : public StripItemDrag {
  public:
    static const ClassInfo& classInfo();

    Uses<SoundSource> changeSound;
    Uses<ParticleEmitter> bgParticls1;

  protected:
    const Placement& placement() const override;
    void placingActions(SceneObject& placed) override;
};

}  // namespace cake
