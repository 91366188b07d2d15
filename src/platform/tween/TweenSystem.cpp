/*
 * Defines the tween calls with empty bodies: calling them changes nothing.
 */
#include "platform/tween/TweenSystem.h"

namespace cake {

void TweenSystem::step(float) {}
void TweenSystem::forget(SceneObject&) {}
void TweenSystem::clear() {}

}  // namespace cake
