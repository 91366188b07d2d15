#include "frontends/web/page/BrowserPage.h"

#include <emscripten.h>

namespace {
// clang-format off
EM_JS(void, markOnTimeline, (const char* name), {
    if (self.performance && performance.mark) performance.mark(UTF8ToString(name));
});
// clang-format on
}  // namespace

namespace cake {

std::string BrowserPage::query() {
    // The text is emscripten's until the next such call: copied at once.
    const char* text = emscripten_run_script_string("location.search || ''");
    return text ? text : "";
}

void BrowserPage::startAgain() {
    EM_ASM({ Module.cakedayStartAgain(); });
}

void BrowserPage::mark(const char* name) {
    markOnTimeline(name);
}

}  // namespace cake
