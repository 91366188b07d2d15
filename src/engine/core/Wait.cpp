/*
 * Implements waits as nodes that a suspended routine is resumed by. Awaiting arms the node with
 * the outermost routine's scope; if it isn't over already, the node is left in that routine's
 * armed field to be asked again later. On resumption a fault is rethrown, otherwise the result
 * says whether the wait completed. Groups pass the same calls on to their parts.
 */
#include "engine/core/Wait.h"

#include <algorithm>
#include <cstdint>

namespace cake {

namespace {

// Like the plain waits, never over in the frame the wait began.
class FrameNode : public WaitNode {
  public:
    void arm(const WaitScope& scope) override {
        clock_ = scope.clock;
        // Armed in frame 10, it can be over from frame 11, so even a wait of zero seconds yields
        // once.
        notBefore_ = clock_->frame + 1;
    }
    bool over() const override { return clock_->frame >= notBefore_; }

  protected:
    const Clock* clock_ = nullptr;
    std::int64_t notBefore_ = 0;
};

class SecondsNode : public FrameNode {
  public:
    explicit SecondsNode(double seconds) : seconds_(seconds) {}
    void arm(const WaitScope& scope) override {
        FrameNode::arm(scope);
        // Counted from arming, not construction: 0.5 seconds armed at time 12 is due at 12.5. The
        // base must be armed first, as it sets clock_.
        dueAt_ = clock_->time + seconds_;
    }
    bool over() const override { return FrameNode::over() && clock_->reached(dueAt_); }

  private:
    double seconds_;
    double dueAt_ = 0;
};

class UntilNode : public FrameNode {
  public:
    explicit UntilNode(std::function<bool()> condition) : condition_(std::move(condition)) {}
    // The condition isn't called in the starting frame. An empty one counts as met.
    bool over() const override { return FrameNode::over() && (!condition_ || condition_()); }

  private:
    std::function<bool()> condition_;
};

class SignalNode : public WaitNode {
  public:
    SignalNode(std::shared_ptr<SignalFire::State> state, std::weak_ptr<char> held)
        : state_(std::move(state)), held_(std::move(held)) {}
    // Copies of the fire can outlive this node; a late call then finds no wake to run.
    ~SignalNode() override { state_->wake = nullptr; }
    void arm(const WaitScope& scope) override { state_->wake = scope.wake; }
    // A fire called before arming has no wake yet, but fired is already set, so the routine
    // doesn't suspend at all.
    bool over() const override { return state_->fired || held_.expired(); }
    bool completed() const override { return state_->fired; }

  private:
    std::shared_ptr<SignalFire::State> state_;
    std::weak_ptr<char> held_;
};

class RoutineNode : public WaitNode {
  public:
    explicit RoutineNode(TimedRoutine routine) : routine_(std::move(routine)) {}
    ~RoutineNode() override { handle_.stop(); }
    void arm(const WaitScope& scope) override {
        auto wake = scope.wake;
        // The callback holds the result weakly, since the node may be gone when the routine ends.
        // It records the result before waking, because the wake may ask over() at once and, by
        // resuming the waiter, destroy this node.
        handle_ = scope.spawn(std::move(routine_),
                              [end = std::weak_ptr<End>(end_), wake](std::exception_ptr error) {
                                  auto e = end.lock();
                                  if (!e) return;
                                  e->over = true;
                                  e->error = error;
                                  if (wake) wake();
                              });
    }
    bool over() const override { return end_->over; }
    std::exception_ptr fault() const override { return end_->error; }

  private:
    struct End {
        bool over = false;
        std::exception_ptr error;
    };
    TimedRoutine routine_;
    std::shared_ptr<End> end_ = std::make_shared<End>();
    RoutineHandle handle_;
};

class GroupNode : public WaitNode {
  public:
    GroupNode(std::vector<Wait> waits, bool every) : every_(every) {
        for (auto& w : waits)
            if (auto n = w.release()) parts_.push_back(std::move(n));
    }
    void arm(const WaitScope& scope) override {
        for (auto& p : parts_) p->arm(scope);
    }
    // A fault ends the group at once, even under all(). With one part over and one pending, any()
    // is over and all() is not.
    bool over() const override {
        if (parts_.empty()) return true;
        bool any = false, every = true;
        for (auto& p : parts_) {
            bool o = p->over();
            if (o && p->fault()) return true;
            any = any || o;
            every = every && o;
        }
        return every_ ? every : any;
    }
    std::exception_ptr fault() const override {
        for (auto& p : parts_)
            if (auto f = p->fault(); f && p->over()) return f;
        return {};
    }
    // all(): every part came to its end; any(): one that is over did.
    bool completed() const override {
        // An any() whose only finished part is a dropped signal is over but not completed, so the
        // await returns false.
        bool any = false, every = true;
        for (auto& p : parts_) {
            bool c = p->over() && p->completed();
            any = any || c;
            every = every && c;
        }
        // An empty all() is true from its starting value; an empty any() needs the explicit check.
        return every_ ? every : any || parts_.empty();
    }

  private:
    std::vector<std::unique_ptr<WaitNode>> parts_;
    bool every_;
};

}  // namespace

void SignalFire::operator()() const {
    if (!state_ || state_->fired) return;
    // Set before waking, so over() sees it and a repeated call does nothing.
    state_->fired = true;
    // Calls a copy, because the resumed routine may destroy the signal node, which clears
    // state_->wake during the call.
    if (auto wake = state_->wake) wake();
}

Wait wait(double seconds) {
    return Wait(std::make_unique<SecondsNode>(seconds));
}
Wait nextFrame() {
    return Wait(std::make_unique<FrameNode>());
}
Wait waitUntil(std::function<bool()> condition) {
    return Wait(std::make_unique<UntilNode>(std::move(condition)));
}
Wait::Wait(TimedRoutine routine) : node_(std::make_unique<RoutineNode>(std::move(routine))) {}

std::pair<Wait, SignalFire> Wait::signal() {
    auto state = std::make_shared<SignalFire::State>();
    // The node gets this weakly and the fire strongly, so once this local is gone it expires with
    // the last copy of the fire.
    auto held = std::make_shared<char>();
    return {Wait(std::make_unique<SignalNode>(state, held)), SignalFire(state, held)};
}

bool Wait::await_suspend(TimedRoutine::Handle h) {
    auto* root = h.promise().root;
    node_->arm(*root->scope);
    // Returning false resumes the routine without suspending, and armed stays unset. Otherwise
    // armed merely points at the node, which this Wait still owns.
    if (node_->over()) return false;
    root->armed = node_.get();
    return true;
}

bool Wait::await_resume() const {
    // An empty wait never suspends and counts as completed.
    if (!node_) return true;
    if (auto f = node_->fault()) std::rethrow_exception(f);
    return node_->completed();
}

Wait allOf(std::vector<Wait> waits) {
    return Wait(std::make_unique<GroupNode>(std::move(waits), true));
}
Wait anyOf(std::vector<Wait> waits) {
    return Wait(std::make_unique<GroupNode>(std::move(waits), false));
}

}  // namespace cake
