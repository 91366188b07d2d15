#pragma once

#include "engine/script/Script.h"

namespace cake {

// A bouncing pulse: from the prop's own scale to scaleValue and back, `time` s each way, without
// end. The z scale goes to 0 on the way out; a flat sprite does not show it.
class ScaleTo : public Script {
  public:
    static const ClassInfo& classInfo();

    float scaleValue = 1.1f;
    float time = 1;
    float delay = 0;

    void start() override;
};

}  // namespace cake
