/*
 * Builds the map of scene guides by running each folder's registration without a class registry,
 * so only the guides are kept.
 */
#include "game/GameGuides.h"

#include "game/GameFolders.h"

namespace cake {

SceneGuides gameGuides() {
    SceneGuides guides;
    GameParts parts(nullptr, &guides);
    for (auto registerFolder : gameFolders()) registerFolder(parts);
    return guides;
}

SceneGuides cookingGuides() {
    SceneGuides guides = gameGuides();
    guides.erase("MainMenu");
    return guides;
}

}  // namespace cake
