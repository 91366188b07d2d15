#pragma once

#include <optional>
#include <string>

#include "engine/render/Photographer.h"
#include "engine/services/AssetPaths.h"
#include "frontends/sdl/drawing/StageRenderer.h"

namespace cake {

class Log;

// Takes the game's pictures with the software renderer of the screenshots, offscreen, whatever
// draws the window: the whole stage painted at the size that makes the asked-for area as high
// as the picture, and the area cut out of it, so every line of it is drawn at its own size.
// The canvas is made for each picture and let go after it: a picture is taken once a round.
class OffscreenPhotographer : public Photographer {
  public:
    // A stage drawn more than this many pixels on a side is refused: the largest texture the
    // screens we aim at take, and far above what a cake at 512 pixels high needs (about 1,100).
    static constexpr int kLargestStageSide = 4096;

    OffscreenPhotographer(AssetPaths assets, Log& log, StageRenderer::Options options)
        : assets_(std::move(assets)), log_(log), options_(std::move(options)) {}

    std::optional<std::string> take(const Scene& scene, const Shot& shot,
                                    std::string& why) override;

  private:
    AssetPaths assets_;
    Log& log_;
    StageRenderer::Options options_;
};

}  // namespace cake
