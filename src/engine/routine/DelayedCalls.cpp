#include "engine/routine/DelayedCalls.h"

#include <algorithm>

namespace cake {

void DelayedCalls::add(Script& owner, std::string_view handler, double delaySeconds) {
    calls_.push_back({&owner, std::string(handler), clock_.time + std::max(0.0, delaySeconds),
                      clock_.frame + 1, nextOrder_++});
}

void DelayedCalls::cancelAll(Script& owner) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner == &owner; });
    if (inFlight_)
        for (auto& c : *inFlight_)
            if (c.owner == &owner) c.owner = nullptr;
}

void DelayedCalls::cancelEverything() {
    calls_.clear();
    if (inFlight_)
        for (auto& c : *inFlight_) c.owner = nullptr;
}

void DelayedCalls::step() {
    // Take out the due ones first: a handler may schedule more, or cancel others.
    std::vector<Call> due;
    auto isDue = [&](const Call& c) {
        return clock_.frame >= c.notBeforeFrame && clock_.reached(c.dueAt);
    };
    for (auto& c : calls_)
        if (isDue(c)) due.push_back(c);
    if (due.empty()) return;
    std::erase_if(calls_, isDue);
    std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
        return a.dueAt != b.dueAt ? a.dueAt < b.dueAt : a.order < b.order;
    });
    // A handler that ends a script (or the scene) cancels that script's remaining due calls too.
    inFlight_ = &due;
    for (size_t i = 0; i < due.size(); ++i) {
        if (!due[i].owner) continue;
        Script& owner = *due[i].owner;
        due[i].owner = nullptr;
        call_(owner, due[i].handler);
    }
    inFlight_ = nullptr;
}

}  // namespace cake
