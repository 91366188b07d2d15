#pragma once

#include "engine/services/Links.h"

namespace cake {

class Log;

// Opens an address in a new tab of the browser. The page it opens gets no hold on the game's
// page (noopener), and a refused or failed opening (a popup blocker, a page that may not open
// windows) is logged and leaves the game as it was: the grown-up simply stays in the game.
class PageLinks : public LinkSystem {
  public:
    explicit PageLinks(Log& log) : log_(log) {}
    void open(const std::string& url) override;

  private:
    Log& log_;
};

}  // namespace cake
