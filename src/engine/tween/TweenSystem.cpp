/*
 * Animates scene objects: run() begins a request at once or parks it in pending_, and step() moves
 * the clock now_, advances the running tweens, starts delayed requests that are due and then calls
 * completion handlers. Running tweens lie packed in tweens_ and info_, two arrays that share one
 * index. index_ leads from an object's address to its entry in slots_, which holds the index of
 * its running tween per kind and the number of its waiting requests. Targets are raw pointers, so
 * an object must be dropped, by forget() or once destroyed() is seen, before its memory goes.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Clock.h"
#include "engine/core/SceneObject.h"

namespace cake {

namespace {

using Kind = TweenRequest::Kind;

int kindIndex(Kind k) {
    return static_cast<int>(k);
}

Vec3 read(const SceneObject& o, Kind kind) {
    switch (kind) {
        case Kind::Move:
            return o.position();
        case Kind::Scale:
            return o.localScale();
        case Kind::Rotate:
            break;
    }
    return o.localRotation();
}

// The way from one angle to another that turns least: 350 -> 10 is +20, not -340.
float shortestTurn(float from, float to) {
    // fmod keeps the sign and leaves d between -360 and 360, so one correction is enough. An exact
    // half turn comes out as +180 in either direction.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// Scene data may carry anything; a broken duration or delay must not stall or flood the loop.
float nonNegative(float seconds) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

LoopType knownLoop(LoopType l) {
    return l == LoopType::Loop || l == LoopType::PingPong ? l : LoopType::None;
}

Ease knownEase(Ease e) {
    int i = static_cast<int>(e);
    return i >= 0 && i < kEaseCount ? e : Ease::Linear;
}

}  // namespace

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

void TweenSystem::setFaultHandler(std::function<void(std::exception_ptr)> handler) {
    onFault_ = std::move(handler);
}

void TweenSystem::run(SceneObject& target, TweenRequest request) {
    if (target.destroyed()) return;
    request.duration = nonNegative(request.duration);
    request.delay = nonNegative(request.delay);
    request.loop = knownLoop(request.loop);
    request.ease = knownEase(request.ease);
    // xyOnly is true by default, and in a rotation built without the named constructors it would
    // make begin() flatten the turn about z.
    if (request.kind == Kind::Rotate) request.xyOnly = false;
    std::uint64_t order = nextOrder_++;
    if (request.delay == 0) {
        // Inside step() (a completion handler) the frame's time is known already.
        begin(target, std::move(request), now_, !stepping_, order);
        return;
    }
    // Outside step() only the delay is stored; the first step() turns it into a time on the clock,
    // so the wait counts from that frame.
    double due = stepping_ ? now_ + request.delay : request.delay;
    pending_.push_back({&target, due, !stepping_, order, std::move(request)});
    // The count keeps release() from giving the object's slot away while a request waits.
    std::uint32_t slot = acquireSlot(&target);
    ++slots_[slot].pending;
}

bool TweenSystem::begin(SceneObject& target, TweenRequest request, double origin, bool fresh,
                        std::uint64_t order) {
    std::uint32_t slot = acquireSlot(&target);
    Slots& slots = slots_[slot];
    int k = kindIndex(request.kind);
    // An object has at most one running tween per kind: a repeat of it is dropped, and anything
    // else replaces it along with its completion handler, going on from the value reached so far.
    if (slots.active[k] >= 0) {
        auto running = static_cast<size_t>(slots.active[k]);
        if (info_[running].request.same(request)) return false;
        removeTween(running);
    }

    Vec3 current = read(target, request.kind);
    Vec3 a = request.from ? request.value : current;
    Vec3 b = request.from ? current : request.value;
    if (request.xyOnly) a.z = b.z = current.z;
    Vec3 delta = b - a;
    if (request.kind == Kind::Rotate)
        delta = {shortestTurn(a.x, b.x), shortestTurn(a.y, b.y), shortestTurn(a.z, b.z)};

    Tween t{};
    t.target = &target;
    t.slot = slot;
    t.origin = origin;
    t.start = a;
    t.delta = delta;
    // The end is kept as given and not worked out as start + delta: a turn from 350 to 10 runs
    // towards 370 but finishes by writing 10.
    t.end = request.ease == Ease::Punch ? a : b;  // a punch comes back to where it began
    t.duration = request.duration;
    t.invDuration = request.duration > 0 ? 1 / request.duration : 0;
    t.ease = request.ease;
    t.loop = request.loop;
    t.kind = request.kind;
    t.xyOnly = request.xyOnly;
    t.fresh = fresh;
    if (request.from) apply(t, a);

    slots.active[k] = static_cast<std::int32_t>(tweens_.size());
    tweens_.push_back(t);
    info_.push_back({std::move(request), order});
    return true;
}

void TweenSystem::apply(const Tween& t, Vec3 v) const {
    SceneObject& o = *t.target;
    switch (t.kind) {
        case Kind::Move:
            // Most props sit at the top of the scene, where world and local position are one.
            if (!o.parent()) {
                // z is read anew on each write, so a depth changed by other code during an x/y
                // tween is kept.
                if (t.xyOnly) v.z = o.localPosition().z;
                o.setLocalPosition(v);
            } else if (t.xyOnly) {
                o.setPosition({v.x, v.y, o.position().z});
            } else {
                o.setPosition(v);
            }
            return;
        case Kind::Scale:
            if (t.xyOnly) v.z = o.localScale().z;
            o.setLocalScale(v);
            return;
        case Kind::Rotate:
            o.setLocalRotation(v);
            return;
    }
}

std::uint32_t TweenSystem::acquireSlot(const SceneObject* target) {
    std::uint32_t next =
        freeSlots_.empty() ? static_cast<std::uint32_t>(slots_.size()) : freeSlots_.back();
    // next is a free slot, so no object already holds it: getting it back from the index means the
    // target is new.
    std::uint32_t slot = index_.findOrAdd(target, next);
    if (slot == next) {
        if (freeSlots_.empty())
            slots_.emplace_back();
        else
            freeSlots_.pop_back();
        slots_[slot] = Slots{};
    }
    return slot;
}

// Both arrays close the gap with their last entry, so what refers to that tween is redirected.
// With tweens 0 to 4, removing 1 moves tween 4 there, and its entry in started_ changes from 4 to
// 1. Indices held elsewhere are stale afterwards.
void TweenSystem::removeTween(size_t i) {
    slots_[tweens_[i].slot].active[kindIndex(tweens_[i].kind)] = -1;
    size_t last = tweens_.size() - 1;
    for (auto& k : started_) {
        if (k == i)
            k = kGone;
        else if (k == last)
            k = i;
    }
    if (i != last) {
        tweens_[i] = tweens_[last];
        info_[i] = std::move(info_[last]);
        slots_[tweens_[i].slot].active[kindIndex(tweens_[i].kind)] = static_cast<std::int32_t>(i);
    }
    tweens_.pop_back();
    info_.pop_back();
}

void TweenSystem::release(const SceneObject* target) {
    std::uint32_t slot = slotOf(target);
    if (slot == TargetIndex::kNone || !slots_[slot].empty()) return;
    index_.erase(target);
    freeSlots_.push_back(slot);
}

void TweenSystem::dropPending(const SceneObject* target, const Kind* kind) {
    std::uint32_t slot = slotOf(target);
    if (slot == TargetIndex::kNone || slots_[slot].pending == 0) return;
    size_t before = pending_.size();
    std::erase_if(pending_, [&](const Pending& p) {
        return p.target == target && (!kind || p.request.kind == *kind);
    });
    slots_[slot].pending -= static_cast<std::uint32_t>(before - pending_.size());
}

void TweenSystem::stop(SceneObject& target, Kind kind) {
    std::uint32_t slot = slotOf(&target);
    if (slot == TargetIndex::kNone) return;
    if (int i = slots_[slot].active[kindIndex(kind)]; i >= 0) removeTween(static_cast<size_t>(i));
    dropPending(&target, &kind);
    release(&target);
}

bool TweenSystem::isRunning(const SceneObject& target, Kind kind) const {
    std::uint32_t slot = slotOf(&target);
    return slot != TargetIndex::kNone && slots_[slot].active[kindIndex(kind)] >= 0;
}

bool TweenSystem::isBusy(const SceneObject& target, Kind kind) const {
    if (isRunning(target, kind)) return true;
    std::uint32_t slot = slotOf(&target);
    if (slot == TargetIndex::kNone || slots_[slot].pending == 0) return false;
    auto waits = [&](const Pending& p) { return p.target == &target && p.request.kind == kind; };
    // Requests taken out of pending_ still count as waiting until startDuePending() begins them.
    return std::any_of(pending_.begin(), pending_.end(), waits) ||
           std::any_of(starting_.begin(), starting_.end(), waits);
}

void TweenSystem::forget(SceneObject& object) {
    // A finished tween is no longer in the slot table, so its handler is cancelled here, ahead of
    // the lookup that may return early.
    for (auto& f : finished_)
        if (f.target == &object) f.target = nullptr;
    std::uint32_t slot = slotOf(&object);
    if (slot == TargetIndex::kNone) return;
    dropPending(&object, nullptr);
    for (int k = 0; k < kKinds; ++k)
        if (int i = slots_[slot].active[k]; i >= 0) removeTween(static_cast<size_t>(i));
    release(&object);
}

void TweenSystem::clear() {
    // These entries are blanked and not erased because runHandlers() may be looping over them.
    for (auto& f : finished_) f.target = nullptr;
    tweens_.clear();
    info_.clear();
    pending_.clear();
    starting_.clear();
    slots_.clear();
    freeSlots_.clear();
    index_.clear();
}

void TweenSystem::step(float dt) {
    if (stepping_) return;
    stepping_ = true;
    if (std::isfinite(dt) && dt > 0) now_ += dt;
    // Running tweens first, so one that a delayed request replaces stops where it is in this
    // frame, and the newcomer starts from there.
    for (size_t i = 0; i < tweens_.size();)
        if (!advance(i)) ++i;
    startDuePending();
    runHandlers();
    stepping_ = false;
}

void TweenSystem::startDuePending() {
    // One pass over the waiting requests, touching each once; only the due ones move.
    for (size_t i = 0; i < pending_.size();) {
        Pending& p = pending_[i];
        if (p.fresh) {
            p.dueAt += now_;
            p.fresh = false;
        }
        bool gone = p.target->destroyed();
        if (!gone && now_ + Clock::kEpsilon < p.dueAt) {
            ++i;
            continue;
        }
        if (gone) {
            --slots_[slotOf(p.target)].pending;
            release(p.target);
        } else {
            starting_.push_back(std::move(p));
        }
        if (i + 1 != pending_.size()) pending_[i] = std::move(pending_.back());
        pending_.pop_back();
    }
    if (starting_.empty()) return;
    // Taking entries out has mixed up the list. Sorting by due time, then by call order, makes the
    // later of two requests for the same object and kind begin last.
    std::sort(starting_.begin(), starting_.end(), [](const Pending& a, const Pending& b) {
        return a.dueAt != b.dueAt ? a.dueAt < b.dueAt : a.order < b.order;
    });
    for (auto& p : starting_) {
        --slots_[slotOf(p.target)].pending;
        // The origin is the due time and not now_: a request due at 2.00 that starts in the frame
        // at 2.03 is already 0.03 seconds along when it is advanced below.
        if (begin(*p.target, std::move(p.request), p.dueAt, false, p.order))
            started_.push_back(tweens_.size() - 1);
        release(p.target);  // a dropped request may have been the object's last
    }
    starting_.clear();
    // The newcomers catch up on the part of this frame that came after their delay ended.
    // removeTween() keeps these indices right while tweens move about.
    for (size_t k = 0; k < started_.size(); ++k)
        if (started_[k] != kGone) advance(started_[k]);
    started_.clear();
}

bool TweenSystem::advance(size_t i) {
    Tween& t = tweens_[i];
    if (t.target->destroyed()) {
        const SceneObject* target = t.target;
        removeTween(i);
        release(target);
        return true;
    }
    // Time between run() and the first step() is not counted, so a tween that has a duration shows
    // its start value in that first frame.
    if (t.fresh) {
        t.origin = now_;
        t.fresh = false;
    }
    double elapsed = now_ - t.origin;
    if (elapsed + Clock::kEpsilon >= t.duration) {
        if (t.loop == LoopType::None) {
            apply(t, t.end);
            const SceneObject* target = t.target;
            if (info_[i].request.onComplete)
                finished_.push_back(
                    {t.target, std::move(info_[i].request.onComplete), info_[i].order});
            removeTween(i);
            release(target);
            return true;
        }
        if (t.duration > 0) {
            // Whole cycles move into the origin, so a long frame still lands in the right place:
            // with duration 0.5 and elapsed 1.2, two cycles go, 0.2 remains, and a ping-pong keeps
            // its direction, since two turns cancel out. The tolerance can count a cycle slightly
            // early, hence the limit at 0 below.
            double cycles = std::floor((elapsed + Clock::kEpsilon) / t.duration);
            t.origin += cycles * t.duration;
            elapsed = std::max(0.0, elapsed - cycles * t.duration);
            if (t.loop == LoopType::PingPong && std::fmod(cycles, 2.0) == 1.0)
                t.backwards = !t.backwards;
        } else {
            // A loop of zero length has no cycles to count; it never ends and rests at u = 1.
            elapsed = 0;
        }
    }
    float u = t.duration > 0 ? static_cast<float>(elapsed) * t.invDuration : 1;
    // The way back runs the same curve in reverse: a fifth of the way back, u is 0.8.
    if (t.backwards) u = 1 - u;
    apply(t, t.start + t.delta * evaluate(t.ease, u));
    return false;
}

void TweenSystem::runHandlers() {
    if (finished_.empty()) return;
    // Removals reorder the tweens, so sorting makes the handlers run in the order of the run()
    // calls.
    std::sort(finished_.begin(), finished_.end(),
              [](const Finished& a, const Finished& b) { return a.order < b.order; });
    // forget() and clear() called from a handler blank the entries they take away.
    for (size_t i = 0; i < finished_.size(); ++i) {
        if (!finished_[i].target || finished_[i].target->destroyed()) continue;
        auto handler = std::move(finished_[i].handler);
        try {
            handler();
        } catch (...) {
            // Catching here lets the remaining handlers run after one throws; with no fault
            // handler set, the exception is dropped.
            if (onFault_) onFault_(std::current_exception());
        }
    }
    finished_.clear();
    // A handler may have destroyed an object that still has tweens; catch it before it is freed.
    dropDestroyed();
}

void TweenSystem::dropDestroyed() {
    for (size_t i = 0; i < tweens_.size();) {
        if (!tweens_[i].target->destroyed()) {
            ++i;
            continue;
        }
        const SceneObject* target = tweens_[i].target;
        removeTween(i);
        release(target);
    }
    for (size_t i = 0; i < pending_.size();) {
        SceneObject* target = pending_[i].target;
        if (!target->destroyed()) {
            ++i;
            continue;
        }
        if (i + 1 != pending_.size()) pending_[i] = std::move(pending_.back());
        pending_.pop_back();
        // The target was copied because its entry is overwritten above, and the count has to fall
        // before release() can free the slot.
        --slots_[slotOf(target)].pending;
        release(target);
    }
}

}  // namespace cake
