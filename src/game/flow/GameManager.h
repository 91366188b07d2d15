#pragma once

#include <cstdint>

namespace cake {

class SharedState;

// The few values the cooking scenes share across frames, scripts and scenes: the oven countdown,
// the decorating progress and the bite count. Made on first use, kept until the game closes,
// never saved. It lives in the running game's shared state, so a new game starts with a new one.
class GameManager {
  public:
    static GameManager& Instance(SharedState& state);

    bool cakeCheck = false;     // a cake design is on the cake
    bool dollCheck = false;     // a doll is on the cake
    bool bolCheck = false;      // the decorating scene has shown its next button this visit
    std::int32_t eatCount = 0;  // bites taken
    bool timerchek = false;     // the oven countdown is stopped
    float showtim = 0;          // seconds left on the oven countdown
    bool b_isEating = false;    // bites may be taken
};

}  // namespace cake
