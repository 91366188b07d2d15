#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

namespace cake {

RoutineScheduler::~RoutineScheduler() {
    stopEverything();
}

void RoutineScheduler::schedule(Entry& e) {
    auto& p = e.handle.promise();
    // Never in the frame the wait began, even for a zero wait: a wait always yields the frame.
    e.notBeforeFrame = clock_.frame + 1;
    e.resumeAt = p.waitKind == TimedRoutine::WaitKind::Seconds ? clock_.time + p.waitSeconds : 0;
}

bool RoutineScheduler::resume(Entry& e) {
    ++resuming_;
    e.handle.promise().waitKind = TimedRoutine::WaitKind::None;
    e.handle.resume();
    --resuming_;
    auto& p = e.handle.promise();
    if (p.error) {
        auto err = p.error;
        p.error = nullptr;
        if (onFault_ && !e.cancelled) onFault_(*e.owner, err);
        return false;
    }
    return !e.handle.done();
}

RoutineHandle RoutineScheduler::start(Script& owner, TimedRoutine routine) {
    if (!routine.valid()) return {};
    Entry e{&owner, routine.release(), std::make_shared<RoutineState>()};
    RoutineHandle handle(e.state);
    if (!resume(e) || e.state->stopRequested) {
        e.state->finished = true;
        e.handle.destroy();
        return handle;
    }
    schedule(e);
    entries_.push_back(e);
    return handle;
}

bool RoutineScheduler::ready(Entry& e, bool& failed) {
    failed = false;
    if (clock_.frame < e.notBeforeFrame) return false;
    auto& p = e.handle.promise();
    if (p.waitKind != TimedRoutine::WaitKind::Until) return clock_.reached(e.resumeAt);
    Script* owner = e.owner;  // the condition may start routines and move the entries
    try {
        return !p.until || p.until();
    } catch (...) {
        failed = true;
        if (onFault_) onFault_(*owner, std::current_exception());
        return false;
    }
}

void RoutineScheduler::step() {
    // Routines started while stepping are appended; they already ran to their first wait and
    // wait at least until the next frame, so stepping over them here is harmless.
    size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.cancelled && e.state->stopRequested) e.cancelled = true;
        if (e.cancelled) continue;
        bool failed = false;
        if (!ready(entries_[i], failed)) {
            if (failed) entries_[i].cancelled = true;
            continue;
        }
        Entry copy = entries_[i];  // resume may start routines and grow the vector
        copy.handle.promise().until = nullptr;
        bool alive = resume(copy);
        Entry& again = entries_[i];
        if (again.cancelled || !alive || again.state->stopRequested) {
            again.cancelled = true;
            continue;
        }
        schedule(copy);
        again.resumeAt = copy.resumeAt;
        again.notBeforeFrame = copy.notBeforeFrame;
    }
    compact();
}

void RoutineScheduler::compact() {
    if (resuming_ > 0) return;
    std::erase_if(entries_, [](Entry& e) {
        if (!e.cancelled) return false;
        e.state->finished = true;
        e.handle.destroy();
        return true;
    });
}

void RoutineScheduler::stopAll(Script& owner) {
    for (auto& e : entries_)
        if (e.owner == &owner) e.cancelled = true;
    compact();
}

void RoutineScheduler::stopEverything() {
    for (auto& e : entries_) e.cancelled = true;
    compact();
}

size_t RoutineScheduler::running() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const Entry& e) { return !e.cancelled; }));
}

}  // namespace cake
