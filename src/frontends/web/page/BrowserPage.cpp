#include "frontends/web/page/BrowserPage.h"

#include <emscripten.h>

namespace cake {

std::string BrowserPage::query() {
    // The text is emscripten's until the next such call: copied at once.
    const char* text = emscripten_run_script_string("location.search || ''");
    return text ? text : "";
}

void BrowserPage::startAgain() {
    EM_ASM({ Module.cakedayStartAgain(); });
}

void BrowserPage::firstFrameShown() {
    EM_ASM({
        if (self.performance && performance.mark) performance.mark("cakeday-first-frame");
    });
}

}  // namespace cake
