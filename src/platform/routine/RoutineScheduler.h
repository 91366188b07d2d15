#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/TimedRoutine.h"

namespace cake {

class Script;

// Runs every TimedRoutine of the scene. A routine runs at once up to its first wait when it is
// started, then resumes between frames when its wait is over. Routines belong to the script that
// started them and end with it (and with the scene).
class RoutineScheduler {
public:
    // Reports a routine that ended with an error (a missing prop); the engine logs it.
    using FaultHandler = std::function<void(Script& owner, std::exception_ptr error)>;

    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    void setFaultHandler(FaultHandler h) { onFault_ = std::move(h); }

    void start(Script& owner, TimedRoutine routine);
    void stopAll(Script& owner);
    void stopEverything();
    // Resumes every routine whose wait is over.
    void step();
    size_t running() const;

private:
    struct Entry {
        Script* owner;
        TimedRoutine::Handle handle;
        double resumeAt;
        std::int64_t notBeforeFrame;
        bool cancelled = false;
    };
    // Runs the routine until its next wait; false once it is finished.
    bool resume(Entry& e);
    void schedule(Entry& e);
    void compact();

    const Clock& clock_;
    std::vector<Entry> entries_;
    FaultHandler onFault_;
    int resuming_ = 0;  // depth of resume() calls, so nothing is destroyed while it runs
};

}  // namespace cake
