/*
 * Fills a class registry with the engine's classes first, then with what each game folder adds.
 */
#include "game/GameClasses.h"

#include "engine/runtime/EngineClasses.h"
#include "game/GameFolders.h"

namespace cake {

void registerGameClasses(ClassRegistry& r) {
    registerEngineClasses(r);
    GameParts parts(&r, nullptr);
    for (auto registerFolder : gameFolders()) registerFolder(parts);
}

}  // namespace cake
