#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Vec3.h"
#include "engine/input/Input.h"

namespace cake {

// A scripted player for the headless game: one JSON object per line,
//   {"t": 1.5, "phase": "down", "wx": 0.2, "wy": -1}    world coordinates
//   {"t": 1.6, "phase": "up", "x": 640, "y": 360}       screen pixels
//   {"t": 2.0, "key": "back"}
// Blank lines and lines starting with # are skipped. A script is at most kMaxBytes long and its
// lines at most kMaxLineBytes: a script is written by hand or by a tool, and anything past that
// (a device that never ends, a file that is no script) is refused before it fills the memory.
class InputScript {
  public:
    static constexpr std::size_t kMaxBytes = 64 * 1024 * 1024;
    static constexpr std::size_t kMaxLineBytes = 4096;

    struct Event {
        double t = 0;
        bool isKey = false;
        Input::Phase phase = Input::Phase::Down;
        bool world = false;
        Vec2 point;
        int line = 0;
    };

    class Error : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };

    static InputScript parse(const std::string& text, const std::string& label);  // throws Error
    static InputScript load(const std::filesystem::path& file);                   // throws Error

    const std::vector<Event>& events() const { return events_; }

  private:
    std::vector<Event> events_;
};

}  // namespace cake
