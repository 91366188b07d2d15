#include "platform/routine/RoutineScheduler.h"

#include <algorithm>

namespace cake {

RoutineScheduler::~RoutineScheduler() { stopEverything(); }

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

void RoutineScheduler::start(Script& owner, TimedRoutine routine) {
    if (!routine.valid()) return;
    Entry e{&owner, routine.release(), 0, 0};
    if (!resume(e)) {
        e.handle.destroy();
        return;
    }
    schedule(e);
    entries_.push_back(e);
}

void RoutineScheduler::step() {
    // Routines started while stepping are appended; they already ran to their first wait and
    // wait at least until the next frame, so stepping over them here is harmless.
    size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.cancelled || clock_.frame < e.notBeforeFrame || !clock_.reached(e.resumeAt)) continue;
        Entry copy = e;  // resume may start routines and grow the vector
        bool alive = resume(copy);
        Entry& again = entries_[i];
        if (again.cancelled || !alive) {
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
