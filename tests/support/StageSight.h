#pragma once

#include <memory>
#include <string>

#include "support/TestGame.h"

namespace cake {
class OffscreenCanvas;
}

namespace cake::test {

// Looks at the game as the child sees it: whether an object's picture changes anything on the
// screen, drawn through the real stage renderer with the real art. A prop waiting out of view or
// behind foreground furniture changes nothing.
class StageSight {
  public:
    // Looks through a screen of this size (the game's camera is set to it): a wider or narrower
    // window shows more room round the stage, where only the frame may be seen.
    StageSight(TestGame& game, int width, int height);
    ~StageSight();

    // The frame drawn with and without the object's own picture differs somewhere.
    bool shows(const std::string& name);

  private:
    TestGame& game_;
    std::unique_ptr<OffscreenCanvas> canvas_;
};

}  // namespace cake::test
