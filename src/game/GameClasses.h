#pragma once

namespace cake {

class ClassRegistry;

// Every script class of the game, engine components included, as the folders register them: a
// scene file can name exactly these.
void registerGameClasses(ClassRegistry& registry);

}  // namespace cake
