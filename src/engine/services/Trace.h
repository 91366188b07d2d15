#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "engine/base/Clock.h"

namespace cake {

// A record of what the game did, one JSON object per event, stamped with game time and frame.
// The headless front end writes it to a file; tests listen to it directly.
class Trace {
  public:
    using Listener = std::function<void(const nlohmann::ordered_json&)>;

    void setClock(const Clock* clock) { clock_ = clock; }
    void addListener(Listener l) { listeners_.push_back(std::move(l)); }
    bool active() const { return !listeners_.empty(); }

    // fields: the event's own fields, e.g. {{"name", "BtnSound"}, {"action", "play"}}.
    void emit(std::string_view event, nlohmann::json fields = nlohmann::json::object());

  private:
    const Clock* clock_ = nullptr;
    std::vector<Listener> listeners_;
};

}  // namespace cake
