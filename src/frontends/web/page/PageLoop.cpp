#include "frontends/web/page/PageLoop.h"

#include <emscripten.h>

#include <exception>
#include <iostream>

namespace cake {

namespace {
void callFrame(void* arg) {
    auto* frame = static_cast<std::function<bool()>*>(arg);
    bool more = false;
    try {
        more = (*frame)();
    } catch (const std::exception& e) {
        // Nothing above the page's own call would catch it: the game ends here, and says why.
        std::cerr << "cakeday: " << e.what() << "\n";
    }
    if (more) return;
    emscripten_cancel_main_loop();
    delete frame;
}
}  // namespace

void PageLoop::start(std::function<bool()> frame) {
    // Timed by the browser's animation frames (0), and returning to the caller: a loop that
    // never returned would unwind main's stack under the objects it had made.
    emscripten_set_main_loop_arg(callFrame, new std::function<bool()>(std::move(frame)), 0, 0);
}

}  // namespace cake
