/*
 * Passes both halves of a touch to the gallery: the press records where the strip stands, which
 * the release needs in order to tell a tap from a scroll.
 */
#include "game/gallery/GalleryBackTap.h"

#include "engine/core/ClassTable.h"
#include "game/gallery/Gallery.h"

namespace cake {

const ClassInfo& GalleryBackTap::classInfo() {
    static const ClassInfo info = ClassTable<GalleryBackTap>("GalleryBackTap")
                                      .field("gallery", &GalleryBackTap::gallery)
                                      .build();
    return info;
}

void GalleryBackTap::onTouchDown() {
    require<Gallery>(require(gallery, "gallery")).PressStrip();
}

void GalleryBackTap::onTouchUp() {
    require<Gallery>(require(gallery, "gallery")).TapBack();
}

}  // namespace cake
