#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontends/sdl/pictures/ImageLibrary.h"

namespace cake {

class AssetPaths;
class DrawList;
class Scene;
class SceneObject;
struct DrawItem;

// Which pictures a scene shows and in what order they are wanted, for the image library: the
// ones its first frame paints at once, the ones hidden at first rasterised in the background, and
// the ones only a panel shrunk to nothing shows left in the disk picture cache. The same
// questions serve the prefetch of a scene not loaded yet.
class ScenePictures {
  public:
    static constexpr const char* kFrameTile = "common/frame_tile";

    // What `scene` shows now (its active objects) and keeps for later (hidden panels, animation
    // frames, a toolkit sprite's other pictures).
    static void of(const Scene& scene, ImageLibrary::Wants& now, ImageLibrary::Wants& later);
    // The same of only these objects and what lies beneath them (a picture of part of it).
    static void of(const Scene& scene, const std::vector<const SceneObject*>& only,
                   ImageLibrary::Wants& now, ImageLibrary::Wants& later);
    // Every picture a scene built from a file but not loaded yet may show.
    static ImageLibrary::Wants of(const std::vector<std::unique_ptr<SceneObject>>& roots);
    // The pictures such a scene's first frame paints, the topmost first.
    static std::vector<std::string> shownFirst(
        const std::vector<std::unique_ptr<SceneObject>>& roots);
    // Begins rasterising the pictures `scene` shows at once, for a screen of `pixelsPerUnit`,
    // before any renderer exists; give the result to ImageLibrary::adopt() when one does.
    static ImageLibrary::Prefetch prefetch(const Scene& scene, const AssetPaths& assets,
                                           float pixelsPerUnit,
                                           std::shared_ptr<PictureCache> cache = nullptr);
    static const std::string* pictureOf(const DrawItem& item);

    // A scene arrives: of what it shows `now` and keeps for `later`, the image library draws at
    // once what its first frame paints above `cover` (the topmost item covering the stage, or
    // none when that is the list's size), and the rest in the background or from the cache.
    static void arrive(ImageLibrary& images, const DrawList& list, size_t cover,
                       const ImageLibrary::Wants& now, const ImageLibrary::Wants& later);

  private:
    static void objectImages(SceneObject& o, ImageLibrary::Wants& now, ImageLibrary::Wants& later);
};

}  // namespace cake
