#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "engine/base/Vec3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TargetIndex.h"
#include "engine/tween/TweenRequest.h"

namespace cake {

class SceneObject;

// Runs every TweenRequest of the scene: moves (world position), scales (local scale) and
// rotations (local Euler degrees).
//
// The rules the scene scripts rely on:
// - At most one request of each kind runs on an object. When a request starts (its delay is
//   over) while one of the same kind runs there, a same() request is dropped and the running one
//   goes on untouched; anything else replaces it, and the replaced one stops where it stands
//   without calling its completion handler. That is what lets a script re-issue a request every
//   frame while a finger holds a prop.
// - Delayed requests wait on their own and disturb nothing until their delay is over. A request
//   without delay starts inside run().
// - Time counts from the frame a request was issued in, like routines and delayed calls: the
//   step that closes that frame moves it by nothing, so a 1 s request issued at game time T
//   reaches its end in the frame whose time is T + 1.
// - Tweens go on while their object is inactive (a hidden prop still arrives where it was sent)
//   and end when the object is destroyed, forgotten or the scene is cleared.
class TweenSystem {
  public:
    TweenSystem();
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    void run(SceneObject& target, TweenRequest request);
    // Stops the running request of that kind where it stands and drops the pending ones of that
    // kind on the object; no completion handler runs.
    void stop(SceneObject& target, TweenRequest::Kind kind);
    bool isRunning(const SceneObject& target, TweenRequest::Kind kind) const;
    // Running, or a delayed request of that kind still waits to start.
    bool isBusy(const SceneObject& target, TweenRequest::Kind kind) const;

    // Advances every tween by dt game seconds, starts the delayed requests that are due, then
    // calls the completion handlers of the requests that ended, in the order they were issued.
    void step(float dt);
    // The object is going away: its tweens and pending requests end without finishing.
    void forget(SceneObject& object);
    void clear();

    // A completion handler that throws is reported here; the other handlers still run.
    void setFaultHandler(std::function<void(std::exception_ptr)> handler);

    size_t activeCount() const { return tweens_.size(); }
    size_t pendingCount() const { return pending_.size(); }

  private:
    static constexpr int kKinds = 3;
    static constexpr size_t kGone = static_cast<size_t>(-1);

    // Where an object's tweens are: the index of the running one of each kind (-1: none) and how
    // many delayed requests wait for it. One per object that has any, found through index_.
    struct Slots {
        std::int32_t active[kKinds] = {-1, -1, -1};
        std::uint32_t pending = 0;
        bool empty() const {
            return active[0] < 0 && active[1] < 0 && active[2] < 0 && pending == 0;
        }
    };

    // What the per-frame loop touches, kept apart from the request itself.
    struct Tween {
        SceneObject* target;
        std::uint32_t slot;
        double origin;  // game time the current cycle began at
        Vec3 start, delta, end;
        float duration, invDuration;
        Ease ease;
        LoopType loop;
        TweenRequest::Kind kind;
        bool xyOnly;
        bool backwards = false;  // on the way back of a ping-pong
        bool fresh;              // issued since the last step: origin not known yet
    };
    struct TweenInfo {
        TweenRequest request;
        std::uint64_t order;
    };
    struct Pending {
        SceneObject* target;
        double dueAt;  // while fresh: the delay alone
        bool fresh;
        std::uint64_t order;
        TweenRequest request;
    };
    struct Finished {
        SceneObject* target;
        std::function<void()> handler;
        std::uint64_t order;
    };

    // Starts a request now; false if it was dropped as the same as the running one.
    bool begin(SceneObject& target, TweenRequest request, double origin, bool fresh,
               std::uint64_t order);
    void apply(const Tween& t, Vec3 value) const;
    void removeTween(size_t index);
    std::uint32_t slotOf(const SceneObject* target) const { return index_.find(target); }
    std::uint32_t acquireSlot(const SceneObject* target);
    // Gives the object's slot back once nothing of it is left.
    void release(const SceneObject* target);
    void dropPending(const SceneObject* target, const TweenRequest::Kind* kind);
    void startDuePending();
    // Brings tween i up to now; true if that ended it (and so removed it from tweens_).
    bool advance(size_t i);
    void runHandlers();
    void dropDestroyed();

    std::vector<Tween> tweens_;
    std::vector<TweenInfo> info_;  // parallel to tweens_
    std::vector<Pending> pending_;
    std::vector<Pending> starting_;
    std::vector<size_t> started_;  // indices into tweens_ of this step's newcomers
    std::vector<Finished> finished_;
    std::vector<Slots> slots_;
    std::vector<std::uint32_t> freeSlots_;
    TargetIndex index_;
    std::function<void(std::exception_ptr)> onFault_;
    double now_ = 0;
    std::uint64_t nextOrder_ = 0;
    bool stepping_ = false;
};

}  // namespace cake
