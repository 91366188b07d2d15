#pragma once

#include "robot/Gesture.h"

namespace cake {

// Every scene's guide to its next touch, by scene name: what the demo robot (and an idle hint)
// asks. A scene that is not listed is waited through.
SceneGuides gameGuides();

// The guides the idle hand shows, those of the cooking scenes. The menu's buttons pop and shine
// of themselves, and its guide would point at the rate prompt's close button.
SceneGuides cookingGuides();

}  // namespace cake
