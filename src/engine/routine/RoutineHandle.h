#pragma once

#include <memory>

namespace cake {

// What the scheduler and the handles of one routine share.
struct RoutineState {
    bool finished = false;       // ran to its end, failed, or was stopped
    bool stopRequested = false;  // a handle asked it to stop; it never resumes again
};

// A handle to one running routine: stop it, or ask whether it still runs. Copies share the
// routine; a handle outliving its routine (or the scene) simply reports it finished.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}

    void stop() {
        if (state_ && !state_->finished) state_->stopRequested = true;
    }
    bool running() const { return state_ && !state_->finished && !state_->stopRequested; }

  private:
    std::shared_ptr<RoutineState> state_;
};

}  // namespace cake
