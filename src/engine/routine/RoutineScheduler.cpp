/*
 * Runs routines from one wait to the next. launch() runs a new routine at once and keeps an entry
 * only if it is still waiting; then step() polls the waits, and wake() resumes a routine between
 * polls. Both use advance(), which schedules the next wait or marks the entry cancelled. Marked
 * entries are destroyed in compact(), and not before resuming_ is back to zero, so no routine is
 * destroyed while it is on the call stack.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

namespace cake {

RoutineScheduler::~RoutineScheduler() {
    stopEverything();
}

void RoutineScheduler::schedule(Entry& e) {
    // Never in the frame the wait began, even for a zero wait: a wait always yields the frame.
    e.notBeforeFrame = clock_.frame + 1;
}

// The callback is taken out before the call, so a routine run beside another reports its end at
// most once. Without a callback the error goes to onFault_.
void RoutineScheduler::fail(Entry& e, std::exception_ptr error) {
    if (e.ended) {
        auto ended = std::exchange(e.ended, nullptr);
        ended(error);
    } else if (onFault_) {
        onFault_(*e.owner, error);
    }
}

bool RoutineScheduler::resume(Entry& e) {
    ++resuming_;
    e.running = true;
    auto& p = e.handle.promise();
    p.armed = nullptr;
    p.leaf.resume();
    e.running = false;
    --resuming_;
    if (p.error) {
        auto err = p.error;
        p.error = nullptr;
        if (!e.cancelled) fail(e, err);
        return false;
    }
    if (e.handle.done()) {
        if (e.ended && !e.cancelled) std::exchange(e.ended, nullptr)(nullptr);
        return false;
    }
    return true;
}

RoutineHandle RoutineScheduler::start(Script& owner, TimedRoutine routine) {
    return launch(owner, std::move(routine), nullptr);
}

RoutineHandle RoutineScheduler::launch(Script& owner, TimedRoutine routine, Ended ended) {
    if (!routine.valid()) return {};
    auto e = std::make_shared<Entry>(
        Entry{&owner, routine.release(), std::make_shared<RoutineState>(), {}, std::move(ended)});
    e->scope.clock = &clock_;
    // The entry holds this scope, so a shared pointer here would keep the entry alive for ever;
    // with a weak one a late wake finds nothing.
    e->scope.wake = [this, which = std::weak_ptr<Entry>(e)] { wake(which); };
    e->scope.spawn = [this, &owner](TimedRoutine r, Ended end) {
        return launch(owner, std::move(r), std::move(end));
    };
    e->handle.promise().scope = &e->scope;
    RoutineHandle handle(e->state);
    // A routine that ends in its first run is destroyed here and gets no entry. The returned
    // handle shares its state and reports it finished.
    if (!resume(*e) || e->state->stopRequested) {
        e->state->finished = true;
        e->handle.destroy();
        return handle;
    }
    schedule(*e);
    entries_.push_back(std::move(e));
    return handle;
}

bool RoutineScheduler::ready(Entry& e, bool& failed) {
    failed = false;
    // A wait begun in frame 10 is first polled in frame 11. wake() skips this test, so a
    // completion can resume a routine sooner.
    if (clock_.frame < e.notBeforeFrame) return false;
    auto& p = e.handle.promise();
    // A condition may start routines and move the entries.
    try {
        return !p.armed || p.armed->over();
    } catch (...) {
        failed = true;
        fail(e, std::current_exception());
        return false;
    }
}

void RoutineScheduler::advance(Entry& e) {
    bool alive = resume(e);
    if (e.cancelled || !alive || e.state->stopRequested) {
        e.cancelled = true;
        return;
    }
    schedule(e);
}

void RoutineScheduler::wake(const std::weak_ptr<Entry>& which) {
    auto e = which.lock();
    if (!e || e->cancelled || e->running || e->state->stopRequested) return;
    auto& p = e->handle.promise();
    if (!p.armed) return;
    try {
        if (!p.armed->over()) return;
    } catch (...) {
        e->cancelled = true;
        fail(*e, std::current_exception());
        compact();
        return;
    }
    advance(*e);
    compact();
}

void RoutineScheduler::step() {
    // Routines started while stepping are appended; they already ran to their first wait and
    // wait at least until the next frame, so stepping over them here is harmless.
    ++resuming_;
    size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        // Held by a copy, the entry stays alive when a routine started meanwhile makes entries_
        // reallocate.
        std::shared_ptr<Entry> e = entries_[i];
        if (!e->cancelled && e->state->stopRequested) e->cancelled = true;
        if (e->cancelled || e->running) continue;
        bool failed = false;
        if (!ready(*e, failed)) {
            if (failed) e->cancelled = true;
            continue;
        }
        advance(*e);
    }
    --resuming_;
    compact();
}

void RoutineScheduler::compact() {
    if (resuming_ > 0) return;
    // Destroying a routine stops those it ran beside itself; they go at the next step.
    std::vector<std::shared_ptr<Entry>> gone;
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
        if (!e->cancelled) return false;
        gone.push_back(e);
        return true;
    });
    // The entries have already left the list, and the raised counter makes a nested compact()
    // return at once if a destroyed routine calls back.
    ++resuming_;
    for (auto& e : gone) {
        e->state->finished = true;
        e->handle.destroy();
    }
    --resuming_;
}

// A routine may stop itself this way: it is marked now and destroyed once it has returned to the
// scheduler.
void RoutineScheduler::stopAll(Script& owner) {
    for (auto& e : entries_)
        if (e->owner == &owner) e->cancelled = true;
    compact();
}

void RoutineScheduler::stopEverything() {
    for (auto& e : entries_) e->cancelled = true;
    compact();
}

size_t RoutineScheduler::running() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const auto& e) { return !e->cancelled; }));
}

}  // namespace cake
