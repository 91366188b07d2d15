#pragma once

#include <functional>

namespace cake {

// The browser's frame loop: the page calls `frame` once before each repaint of the screen (at the
// screen's pace, and not at all while the page is out of sight) until it returns false. start()
// returns at once; whatever `frame` uses must outlive the loop.
class PageLoop {
  public:
    static void start(std::function<bool()> frame);
};

}  // namespace cake
