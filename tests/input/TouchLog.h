#pragma once

#include <string>

#include "engine/script/Script.h"

namespace cake::test {

// A touch script for routing tests: writes every touch step it gets to the developer log as
// "<tag or object>:<step>". It can take itself off its object after a number of drag steps, the
// way a spent drag script does.
class TouchLog : public Script {
  public:
    static const ClassInfo& classInfo();

    std::string tag;
    int removeSelfAfter = 0;  // drag steps; 0: never
    bool hideOnDrag = false;  // deactivates its object on the first drag step

    void onTouchDown() override { note("down"); }
    void onPointerDown() override { note("pointer-down"); }
    void onTouchDrag() override;
    void onTouchUp() override { note("up"); }

  private:
    void note(const std::string& step);
    int drags_ = 0;
};

}  // namespace cake::test
