#pragma once

namespace cake {

class Trace;

// Asks the app to close after the current frame.
class Quit {
  public:
    explicit Quit(Trace* trace = nullptr) : trace_(trace) {}
    void request();
    bool requested() const { return requested_; }

  private:
    Trace* trace_;
    bool requested_ = false;
};

}  // namespace cake
