#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace cake {

// The game's own shared state (the cooking state, counters the scripts keep across scenes): one
// object of each kind, made on first use and owned by the running game. A new game, or a test,
// gets a new SharedState and so starts clean; nothing is ever reset by hand.
class SharedState {
  public:
    template <class T>
    T& get() {
        auto& slot = slots_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

  private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
};

}  // namespace cake
