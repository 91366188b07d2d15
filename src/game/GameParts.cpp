/*
 * Passes each registration on to the target the caller supplied, or drops it when that pointer is
 * null.
 */
#include "game/GameParts.h"

#include "engine/scenefile/ClassRegistry.h"

namespace cake {

void GameParts::add(const ClassInfo& info) {
    if (classes_) classes_->add(info);
}

void GameParts::guide(const std::string& scene, NextTouch next) {
    // A second guide for the same scene replaces the first.
    if (guides_) (*guides_)[scene] = std::move(next);
}

}  // namespace cake
