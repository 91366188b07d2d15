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
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // The outer routine goes on (in the same frame) once an awaited inner one is over.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) const noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        // What the routine waits on (see Wait.h), kept on the outermost routine (the one the
        // scheduler runs); none while it runs.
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

}  // namespace cake
