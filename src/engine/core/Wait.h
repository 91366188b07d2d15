#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/core/TimedRoutine.h"
#include "engine/routine/RoutineHandle.h"

namespace cake {

// What a wait gets from the scheduler of the routine that waits.
struct WaitScope {
    const Clock* clock = nullptr;
    // Resumes the routine at once, from inside whatever stage calls it, if its wait is over by
    // then; a routine that has ended or been stopped ignores it.
    std::function<void()> wake;
    // Runs a routine of the same script on its own, beside the waiting one; `ended` hears of its
    // end (with its error, if it failed), never of it being stopped.
    std::function<RoutineHandle(TimedRoutine, std::function<void(std::exception_ptr)> ended)> spawn;
};

// One thing a routine waits for. It is armed when the routine begins to wait; over() is then
// asked whenever the wait may be over: in the timer stage of every frame after it began, and at
// once whenever something it listens to calls the scope's wake.
class WaitNode {
  public:
    virtual ~WaitNode() = default;
    virtual void arm(const WaitScope& scope) = 0;
    virtual bool over() const = 0;
    // Set when what it waited for failed; the waiting routine then fails with it.
    virtual std::exception_ptr fault() const { return {}; }
    // Once over: it came to its end, rather than being dropped on the way.
    virtual bool completed() const { return true; }
};

// The ending side of a signal wait. Whatever ends the wait (a tween's completion, a clip's end)
// keeps this and calls it; if every copy is dropped without being called, the thing will never
// come, and the wait ends too, in the next timer stage.
class SignalFire {
  public:
    struct State {
        bool fired = false;
        std::function<void()> wake;
    };
    SignalFire(std::shared_ptr<State> state, std::shared_ptr<char> held)
        : state_(std::move(state)), held_(std::move(held)) {}
    void operator()() const;

  private:
    std::shared_ptr<State> state_;
    std::shared_ptr<char> held_;  // gone with the last copy: the wait knows none will fire
};

// Anything a routine can `co_await` but another routine: game time, the next frame, a condition,
// a signal, or several waits at once (all(), any()), routines among them.
class Wait {
  public:
    explicit Wait(std::unique_ptr<WaitNode> node) : node_(std::move(node)) {}
    // In all() and any(): runs beside the waiting routine from the moment it begins to wait, and
    // is stopped if the wait ends without it.
    Wait(TimedRoutine routine);

    // A wait that ends when the returned fire is called (or dropped).
    static std::pair<Wait, SignalFire> signal();

    bool await_ready() const noexcept { return !node_; }
    bool await_suspend(TimedRoutine::Handle h);
    // Whether it came to its end: false for a signal whose fire was dropped uncalled (a tween
    // replaced, a clip stopped). `bool arrived = co_await tween(...); if (arrived) ...` is what a
    // completion handler was. Take it into a variable like that: our compiler (GCC 12) builds a
    // co_await written inside an if's condition wrongly, and the branch never runs.
    bool await_resume() const;

    std::unique_ptr<WaitNode> release() { return std::move(node_); }

  private:
    std::unique_ptr<WaitNode> node_;
};

// Game seconds: scaled by the clock's time scale, counted from the frame the routine waits in.
Wait wait(double seconds);
Wait nextFrame();
// Until the condition holds: asked once a frame in the timer stage, from the next frame on (a
// wait always yields the frame it began in). A condition that throws ends the routine as a fault.
Wait waitUntil(std::function<bool()> condition);

Wait allOf(std::vector<Wait> waits);
Wait anyOf(std::vector<Wait> waits);

// Until every one of the waits is over (or one of them fails).
template <class... W>
Wait all(W&&... waits) {
    std::vector<Wait> v;
    (v.emplace_back(std::forward<W>(waits)), ...);
    return allOf(std::move(v));
}
// Until the first of the waits is over; the routines among the others are stopped.
template <class... W>
Wait any(W&&... waits) {
    std::vector<Wait> v;
    (v.emplace_back(std::forward<W>(waits)), ...);
    return anyOf(std::move(v));
}

}  // namespace cake
