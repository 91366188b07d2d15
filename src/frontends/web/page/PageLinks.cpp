/*
 * Hands the address to the page's window.open through an inline JavaScript function; an exception
 * caught there comes back as 0 and becomes an error line in the log.
 */
#include "frontends/web/page/PageLinks.h"

#include <emscripten.h>

#include "engine/services/Log.h"

namespace {
// clang-format off
EM_JS(int, openInNewTab, (const char* url), {
    try {
        window.open(UTF8ToString(url), "_blank", "noopener");
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on
}  // namespace

namespace cake {

void PageLinks::open(const std::string& url) {
    if (!openInNewTab(url.c_str())) log_.error("the browser would not open " + url);
}

}  // namespace cake
