/*
 * Adds the gallery's three script classes to the game's parts, each through its own class table.
 */
#include "game/gallery/Register.h"

#include "game/gallery/Gallery.h"
#include "game/gallery/GalleryBackTap.h"
#include "game/gallery/GalleryClearing.h"

namespace cake {

void registerGallery(GameParts& parts) {
    parts.add(Gallery::classInfo());
    parts.add(GalleryBackTap::classInfo());
    parts.add(GalleryClearing::classInfo());
}

}  // namespace cake
