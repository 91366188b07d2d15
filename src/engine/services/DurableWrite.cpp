#include "engine/services/DurableWrite.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace cake {

void durableWriteDone() {
#if defined(__EMSCRIPTEN__)
    // The page decides when to copy (web/prerun.js): one copy at a time, the newest state last.
    EM_ASM({
        if (Module.cakedayFilesWritten) Module.cakedayFilesWritten();
    });
#endif
}

}  // namespace cake
