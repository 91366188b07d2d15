#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace cake {

class WaitNode;
struct WaitScope;

// A script routine that waits in game time. Write it as a coroutine:
//
//     TimedRoutine WaitPlay() { co_await wait(0.5); ...; }
//
// It does nothing until the routine scheduler starts it; from then on the scheduler owns it,
// runs it synchronously up to its first wait, and resumes it between frames.
//
// A routine may `co_await` another one: the inner routine runs as if its body were written in
// the outer one, starting at once, its waits being the outer one's waits; when it ends the outer
// one goes on in the same frame, and when it fails the outer one fails with the same error.
class TimedRoutine {
  public:
    enum class WaitKind { None, Seconds, Frame, Until, Armed };

    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // The outer routine goes on (in the same frame) once an awaited inner one is over.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) const noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        // What the routine waits on, kept on the outermost routine (the one the scheduler runs).
        WaitKind waitKind = WaitKind::None;
        double waitSeconds = 0;
        std::function<bool()> until;
        WaitNode* armed = nullptr;
        std::exception_ptr error;

        promise_type* root = this;         // the outermost routine of the chain of awaits
        Handle leaf;                       // on the root: the innermost routine, the one to resume
        Handle parent;                     // the routine awaiting this one, if any
        const WaitScope* scope = nullptr;  // on the root: given by the scheduler

        TimedRoutine get_return_object() {
            leaf = Handle::from_promise(*this);
            return TimedRoutine(leaf);
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    // `co_await Inner();`
    struct InnerAwaiter {
        Handle inner;
        bool await_ready() const noexcept { return !inner; }
        Handle await_suspend(Handle outer) const noexcept {
            auto& p = inner.promise();
            p.parent = outer;
            p.root = outer.promise().root;
            p.root->leaf = inner;
            return inner;
        }
        void await_resume() const {
            if (inner && inner.promise().error) std::rethrow_exception(inner.promise().error);
        }
    };

    TimedRoutine() = default;
    explicit TimedRoutine(Handle h) : handle_(h) {}
    TimedRoutine(TimedRoutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    TimedRoutine& operator=(TimedRoutine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~TimedRoutine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // The awaited routine stays owned here, in the awaiting routine's frame: stopping the outer
    // routine destroys the inner one with it.
    InnerAwaiter operator co_await() && noexcept { return {handle_}; }

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

inline std::coroutine_handle<> TimedRoutine::FinalAwaiter::await_suspend(Handle h) const noexcept {
    auto& p = h.promise();
    if (!p.parent) return std::noop_coroutine();
    p.root->leaf = p.parent;
    return p.parent;
}

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedRoutine::Handle h) const noexcept {
        h.promise().root->waitKind = TimedRoutine::WaitKind::Seconds;
        h.promise().root->waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedRoutine::Handle h) const noexcept {
        h.promise().root->waitKind = TimedRoutine::WaitKind::Frame;
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedRoutine::Handle h) noexcept {
        h.promise().root->waitKind = TimedRoutine::WaitKind::Until;
        h.promise().root->until = std::move(condition);
    }
    void await_resume() const noexcept {}
};

// Game seconds: scaled by the clock's time scale, counted from the frame the routine waits in.
inline WaitSeconds wait(double seconds) {
    return WaitSeconds{seconds};
}
inline WaitNextFrame nextFrame() {
    return WaitNextFrame{};
}
// Until the condition holds: asked once a frame in the timer stage, from the next frame on (a
// wait always yields the frame it began in). A condition that throws ends the routine as a fault.
inline WaitUntil waitUntil(std::function<bool()> condition) {
    return WaitUntil{std::move(condition)};
}

}  // namespace cake
