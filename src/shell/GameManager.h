#pragma once

#include <cstdint>
#include <memory>

namespace cake {

// The few values the cooking scenes share across frames, scripts and scenes: the oven countdown,
// the decorating progress and the bite count. Made on first use, kept until the game closes,
// never saved.
class GameManager {
public:
    static GameManager& Instance();

    bool cakeCheck = false;    // a cake design is on the cake
    bool dollCheck = false;    // a doll is on the cake
    bool bolCheck = false;     // the decorating scene has shown its next button this visit
    std::int32_t eatCount = 0; // bites taken
    bool timerchek = false;    // the oven countdown is stopped
    float showtim = 0;         // seconds left on the oven countdown
    bool b_isEating = false;   // bites may be taken

    // Tests start each case from a fresh game, as a new launch would.
    static void resetForTests();

private:
    static std::unique_ptr<GameManager> instance_;
};

}  // namespace cake
