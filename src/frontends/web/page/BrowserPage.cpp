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

// EM_ASM names its arguments $0, $1...
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"
void BrowserPage::mark(const char* name) {
    EM_ASM(
        {
            if (self.performance && performance.mark) performance.mark(UTF8ToString($0));
        },
        name);
}
#pragma clang diagnostic pop

}  // namespace cake
