#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace cake {

// A list of parameterless handlers that other scripts may join and leave. Joining hands back a
// number to leave with, since two handlers cannot be told apart by comparing them.
class ActionEvent {
  public:
    using Handler = std::function<void()>;

    int subscribe(Handler handler) {
        handlers_.push_back({++last_, std::move(handler)});
        return last_;
    }
    void unsubscribe(int id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    // A handler may leave (or others may join) while the event runs; the call goes to those that
    // were in when it began.
    void raise() const {
        auto snapshot = handlers_;
        for (auto& e : snapshot) e.handler();
    }
    bool empty() const { return handlers_.empty(); }

  private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    int last_ = 0;
};

}  // namespace cake
