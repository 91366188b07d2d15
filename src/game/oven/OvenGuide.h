#pragma once

#include <optional>

#include "robot/Gesture.h"

namespace cake {

// What a child does next in the oven: tap the oven button whenever it is ready (opening, closing,
// and opening again once baked), carry the bowl up into the open oven, then tap next. While the
// oven bakes the button is off, so the guide simply waits for it.
std::optional<Gesture> ovenNextTouch(const Scene& scene);

}  // namespace cake
