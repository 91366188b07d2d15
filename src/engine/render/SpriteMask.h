#pragma once

#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"

namespace cake {

// An invisible picture that cuts the sprites which ask for it: where the picture is opaque, a
// sprite "visible outside mask" is not drawn (what lies behind it shows through) and a
// sprite "visible inside mask" is drawn only there. It sits on its object like a sprite: centred,
// scaled and turned with it.
class SpriteMask : public Component {
  public:
    static const ClassInfo& classInfo();

    std::string image;
};

}  // namespace cake
