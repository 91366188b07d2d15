#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Clock.h"

namespace cake {

class Script;

// DelayedCall: a handler of a script, named by a string, called after a delay of game time. It
// keeps its schedule while its object is inactive, and ends with its script and the scene.
class DelayedCalls {
  public:
    using Caller = std::function<void(Script& owner, const std::string& handler)>;

    DelayedCalls(const Clock& clock, Caller caller) : clock_(clock), call_(std::move(caller)) {}

    void add(Script& owner, std::string_view handler, double delaySeconds);
    void cancelAll(Script& owner);
    void cancelEverything();
    // Calls every handler that is due, earliest first.
    void step();
    size_t pending() const { return calls_.size(); }

  private:
    struct Call {
        Script* owner;
        std::string handler;
        double dueAt;
        std::int64_t notBeforeFrame;
        std::uint64_t order;
    };
    const Clock& clock_;
    Caller call_;
    std::vector<Call> calls_;
    std::uint64_t nextOrder_ = 0;
    std::vector<Call>* inFlight_ = nullptr;
};

}  // namespace cake
