#pragma once

#include <string>

namespace cake {

// A picture of the stage asked for at a moment of game time; both front ends take a list.
struct ScheduledShot {
    double t = 0;
    std::string file;
};

}  // namespace cake
