#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/core/TimedRoutine.h"
#include "engine/core/Wait.h"
#include "engine/routine/RoutineHandle.h"

namespace cake {

class Script;

// Runs every TimedRoutine of the scene. A routine runs at once up to its first wait when it is
// started, then resumes between frames when its wait is over, or at once when a completion it
// waits on wakes it (inside the stage that completes it: a tween's end in the tween stage, a
// clip's in the simulation stage). Routines belong to the script that started them and end with
// it (and with the scene).
class RoutineScheduler {
  public:
    // Reports a routine that ended with an error (a missing prop); the engine logs it.
    using FaultHandler = std::function<void(Script& owner, std::exception_ptr error)>;

    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    void setFaultHandler(FaultHandler h) { onFault_ = std::move(h); }

    // Runs the routine to its first wait; the handle stops it later (or says it finished).
    RoutineHandle start(Script& owner, TimedRoutine routine);
    void stopAll(Script& owner);
    void stopEverything();
    // Resumes every routine whose wait is over.
    void step();
    size_t running() const;

  private:
    using Ended = std::function<void(std::exception_ptr)>;
    struct Entry {
        Script* owner;
        TimedRoutine::Handle handle;
        std::shared_ptr<RoutineState> state;
        WaitScope scope;
        Ended ended;  // set on a routine run beside another (all / any): it hears the end
        std::int64_t notBeforeFrame = 0;
        bool cancelled = false;
        bool running = false;
    };
    RoutineHandle launch(Script& owner, TimedRoutine routine, Ended ended);
    // Runs the routine until its next wait, then schedules that wait or finishes it.
    void advance(Entry& e);
    // Runs the routine until its next wait; false once it is finished.
    bool resume(Entry& e);
    // The wait is over (a condition that throws ends the routine: false and `failed`).
    bool ready(Entry& e, bool& failed);
    void wake(const std::weak_ptr<Entry>& which);
    void fail(Entry& e, std::exception_ptr error);
    void schedule(Entry& e);
    void compact();

    const Clock& clock_;
    std::vector<std::shared_ptr<Entry>> entries_;
    FaultHandler onFault_;
    int resuming_ = 0;  // depth of resume() calls, so nothing is destroyed while it runs
};

}  // namespace cake
