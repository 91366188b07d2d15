#pragma once

#include <optional>
#include <string>

#include "engine/render/Camera.h"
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

    // `beside`: prepare() draws the pictures on the other cores while the game goes on (the
    // window). Without it the picture is drawn when it is taken, so a headless run is the same
    // frame by frame whatever the machine.
    OffscreenPhotographer(AssetPaths assets, Log& log, StageRenderer::Options options,
                          bool beside = false)
        : assets_(std::move(assets)), log_(log), options_(std::move(options)), beside_(beside) {}

    void prepare(const Scene& scene, const Shot& shot) override;
    bool prepared() const override;
    std::optional<std::string> take(const Scene& scene, const Shot& shot,
                                    std::string& why) override;

  private:
    // The camera that draws the whole stage so that the shot's area is as high as the picture;
    // nothing (and why) when that stage would be too large or the area is empty.
    static std::optional<Camera> stageCamera(const Shot& shot, std::string& why);

    AssetPaths assets_;
    Log& log_;
    StageRenderer::Options options_;
    bool beside_ = false;
    std::optional<ImageLibrary::Prefetch> prepared_;
};

}  // namespace cake
