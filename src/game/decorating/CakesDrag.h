#pragma once

#include "engine/audio/SoundSource.h"
#include "engine/particles/ParticleEmitter.h"
#include "game/decorating/StripItemDrag.h"

namespace cake {

// An item of the cake-designs strip: a design dropped on the cake takes the plain cake's place.
class CakesDrag : public StripItemDrag {
  public:
    static const ClassInfo& classInfo();

    Uses<SceneObject> cake;  // the plain cake, hidden by a design
    Uses<SoundSource> changeSound;
    Uses<ParticleEmitter> endParticls;

  protected:
    const Placement& placement() const override;
    void placingActions(SceneObject& placed) override;
};

}  // namespace cake
