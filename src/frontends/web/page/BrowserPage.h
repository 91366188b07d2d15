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
    // A moment of the start on the browser's timeline (performance.mark), for whoever measures
    // how long the page takes to start and where that time goes: "cakeday-main" and the parts
    // after it (App.cpp), up to "cakeday-first-frame", the first frame drawn.
    static void mark(const char* name);
    static void firstFrameShown() { mark("cakeday-first-frame"); }
};

}  // namespace cake
