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
    explicit StageSight(TestGame& game);
    ~StageSight();

    // The frame drawn with and without the object's own picture differs somewhere.
    bool shows(const std::string& name);

  private:
    TestGame& game_;
    std::unique_ptr<OffscreenCanvas> canvas_;
};

}  // namespace cake::test
