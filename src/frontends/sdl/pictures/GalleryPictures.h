#pragma once

#include <string_view>

#include "frontends/sdl/pictures/PictureRasteriser.h"

namespace cake {

class GalleryStore;

// A gallery picture as the picture library takes it: its bytes read from the store (checked
// whole there, its sides within GalleryStore::kMostPictureSide), decoded as a PNG and nothing
// else, in ARGB8888, 100 pixels to a world unit as the game's own PNGs are. A name that is not
// one of the store's, bytes that are not a whole picture or do not decode give no surface and an
// error naming the picture.
class GalleryPictures {
  public:
    // The longest side a gallery picture is held at, however many pixels its file has: enough for
    // one shown big on a 4K screen, and two dozen of them on the board hold no more than about
    // 100 MB of textures. A bigger one is shrunk smoothly; its size in the world stays its own.
    static constexpr int kMostHeldSide = 1024;

    static PictureRasteriser::Picture decode(const GalleryStore& store, std::string_view file);
};

}  // namespace cake
