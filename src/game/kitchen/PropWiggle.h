#pragma once

#include "engine/script/Script.h"

namespace cake {

// Sits beside Drag on a prop the child will pick up at some point of its scene. While the prop
// cannot be picked up (its Drag not given yet, as the bowl before the oven opens, or already
// taken away, as an ingredient that has been poured) a tap on it gives a small shake of the head,
// so the child sees the tap was felt.
class PropWiggle : public Script {
  public:
    static const ClassInfo& classInfo();

    void onTouchDown() override;
};

}  // namespace cake
