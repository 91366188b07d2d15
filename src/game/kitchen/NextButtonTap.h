#pragma once

#include <optional>
#include <string>

#include "robot/Gesture.h"

namespace cake {

// A guide's last step in a scene whose next button waits off the stage until the step is done:
// the tap on it once it has come into view, else nothing.
std::optional<Gesture> tapNextButtonOnStage(const Scene& scene, std::string what);

}  // namespace cake
