#pragma once

#include "engine/script/Script.h"

namespace cake {

// A little call-out with a chime asking for a rating, shown on every second request, counted
// across runs of the game.
class RateUSDailouge : public Script {
  public:
    static const ClassInfo& classInfo();

    ObjectRef CallOut;
    ObjectRef aSrc;  // the object whose sound plays when the call-out shows

    void awake() override;
    void ShowCallOut();
    void CloseCallOut();
    void RateUs();
};

}  // namespace cake
