#pragma once

#include <cstdint>

namespace cake {

// The one game clock. Everything timed in the game (routines, delayed calls, tweens, particles)
// reads it; the time scale slows or stops all of it at once.
struct Clock {
    double time = 0;      // game seconds since launch
    float deltaTime = 0;  // game seconds of the current frame
    float timeScale = 1;
    std::int64_t frame = 0;  // frames stepped since launch

    void advance(double realSeconds) {
        deltaTime = static_cast<float>(realSeconds * timeScale);
        time += deltaTime;
        ++frame;
    }
    // Waits compare against this slack so that 90 steps of 1/60 s make 1.5 s, as they should.
    static constexpr double kEpsilon = 1e-6;
    bool reached(double when) const { return time + kEpsilon >= when; }
};

}  // namespace cake
