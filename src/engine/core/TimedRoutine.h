#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace cake {

// A script routine that waits in game time. Write it as a coroutine:
//
//     TimedRoutine WaitPlay() { co_await wait(0.5); ...; }
//
// It does nothing until the routine scheduler starts it; from then on the scheduler owns it,
// runs it synchronously up to its first wait, and resumes it between frames.
class TimedRoutine {
  public:
    enum class WaitKind { None, Seconds, Frame, Until };

    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double waitSeconds = 0;
        std::function<bool()> until;
        std::exception_ptr error;

        TimedRoutine get_return_object() {
            return TimedRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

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

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedRoutine::Handle h) const noexcept {
        h.promise().waitKind = TimedRoutine::WaitKind::Seconds;
        h.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedRoutine::Handle h) const noexcept {
        h.promise().waitKind = TimedRoutine::WaitKind::Frame;
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedRoutine::Handle h) noexcept {
        h.promise().waitKind = TimedRoutine::WaitKind::Until;
        h.promise().until = std::move(condition);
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
