#pragma once

#include <string>

namespace cake {

// What the game asks of the page it runs in.
class BrowserPage {
  public:
    // The page address's query, as location.search gives it ("?autoplay&trace", or "").
    static std::string query();
    // A page cannot close itself: leaving the game starts it again from its beginning, once the
    // files it wrote are kept.
    static void startAgain();
    // Marks the moment the first frame is on screen (performance.mark "cakeday-first-frame"), for
    // whoever measures how long the page takes to start.
    static void firstFrameShown();
};

}  // namespace cake
