#include "app/StopSignal.h"

#include <csignal>

namespace cake {

namespace {
// A signal handler may only set a flag of this type; this one is the process's, as signals are.
volatile std::sig_atomic_t stopRaised = 0;

extern "C" void onStopSignal(int) {
    stopRaised = 1;
}
}  // namespace

void StopSignal::install() {
    std::signal(SIGTERM, onStopSignal);
    std::signal(SIGINT, onStopSignal);
}

bool StopSignal::raised() {
    return stopRaised != 0;
}

}  // namespace cake
