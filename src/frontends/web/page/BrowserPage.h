#pragma once

#include <string>

namespace cake {

// What the game asks of the page it runs in.
class BrowserPage {
  public:
    // The page address's query, as location.search gives it ("?autoplay&trace", or "").
    static std::string query();
};

}  // namespace cake
