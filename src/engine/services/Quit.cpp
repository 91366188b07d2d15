/*
 * Latches the first quit request, so the trace gets one event.
 */
#include "engine/services/Quit.h"

#include "engine/services/Trace.h"

namespace cake {

void Quit::request() {
    if (requested_) return;
    requested_ = true;
    if (trace_) trace_->emit("quit");
}

}  // namespace cake
