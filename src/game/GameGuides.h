#pragma once

#include "platform/robot/Gesture.h"

namespace cake {

// Every scene's guide to its next touch, by scene name: what the demo robot (and an idle hint)
// asks. A scene that is not listed is waited through.
SceneGuides gameGuides();

}  // namespace cake
