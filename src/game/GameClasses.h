#pragma once

namespace cake {

class ClassRegistry;

// The one list of every script class of the game, engine components included: a scene file can
// name exactly these.
void registerGameClasses(ClassRegistry& registry);

}  // namespace cake
