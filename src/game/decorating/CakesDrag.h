#pragma once

#include "game/decorating/StripItemDrag.h"

namespace cake {

// An item of the cake-designs strip: a design dropped on the cake takes the plain cake's place.
class CakesDrag : public StripItemDrag {
  public:
    static const ClassInfo& classInfo();

  protected:
    const Placement& placement() const override;
    void placingActions(SceneObject& placed) override;
};

}  // namespace cake
