/*
 * Makes a PNG of one area of the stage by painting the whole stage and cutting the area out.
 * stageCamera() settles the scale: prepare() may use it to start drawing the needed images early,
 * and take() uses it to paint, cut and encode. prepared_ carries the early work from one to the
 * other. Calling prepare() is optional, since take() works without it and uses up whatever is
 * there.
 */
#include "frontends/sdl/window/OffscreenPhotographer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "frontends/sdl/pictures/PngWriter.h"
#include "frontends/sdl/pictures/ScenePictures.h"
#include "frontends/sdl/window/OffscreenCanvas.h"

namespace cake {

std::optional<Camera> OffscreenPhotographer::stageCamera(const Shot& shot, std::string& why) {
    const float areaWidth = shot.max.x - shot.min.x, areaHeight = shot.max.y - shot.min.y;
    if (!(areaWidth > 0 && areaHeight > 0 && shot.height > 0)) {
        why = "the picture's area is empty";
        return std::nullopt;
    }
    // An area 2 units high in a picture 512 pixels high gives 256 pixels per unit.
    const float pixelsPerUnit = static_cast<float>(shot.height) / areaHeight;
    const double stageWidth = std::ceil(2 * Camera::kStageHalfWidth * pixelsPerUnit);
    const double stageHeight = std::ceil(2 * Camera::kStageHalfHeight * pixelsPerUnit);
    // Checked while still double: a tiny area can give a side too large for the int casts below.
    if (stageWidth > kLargestStageSide || stageHeight > kLargestStageSide) {
        why = "the picture's area is too small to draw " + std::to_string(shot.height) +
              " pixels high";
        return std::nullopt;
    }
    Camera camera;
    camera.setScreenSize(static_cast<int>(stageWidth), static_cast<int>(stageHeight));
    return camera;
}

void OffscreenPhotographer::prepare(const Scene& scene, const Shot& shot) {
    prepared_.reset();
    std::string why;
    auto camera = stageCamera(shot, why);
    // A refused shot is passed over quietly here; take() works the camera out again and reports
    // why.
    if (!beside_ || !camera) return;
    ImageLibrary::Wants now, later;
    ScenePictures::of(scene, shot.subjects, now, later);
    prepared_ = ImageLibrary::prefetch(assets_, now, camera->scale());
}

bool OffscreenPhotographer::prepared() const {
    // Also true when nothing was started, so a caller waiting on it is not held up.
    return !prepared_ || !prepared_->batch || prepared_->batch->drawn();
}

std::optional<std::string> OffscreenPhotographer::take(const Scene& scene, const Shot& shot,
                                                       std::string& why) {
    // A moved-from optional still holds a value, hence the reset. As this comes before any early
    // return, a failed picture uses up the prepared images too.
    std::optional<ImageLibrary::Prefetch> ahead = std::move(prepared_);
    prepared_.reset();
    auto stageCam = stageCamera(shot, why);
    if (!stageCam) return std::nullopt;
    const Camera& camera = *stageCam;
    const float areaWidth = shot.max.x - shot.min.x, areaHeight = shot.max.y - shot.min.y;
    StageRenderer::Options options = options_;
    options.takeInBetweenFrames = false;
    auto canvas = OffscreenCanvas::create(camera.screenWidth(), camera.screenHeight(), assets_,
                                          log_, options, why);
    if (!canvas) return std::nullopt;
    // What was drawn ahead at another density than this picture's is drawn again.
    if (ahead) {
        canvas->stage().images().setPixelsPerUnit(camera.scale());
        canvas->stage().images().adopt(std::move(*ahead));
    }
    canvas->stage().draw(scene, camera, shot.subjects);
    // The stage is drawn directly, to pass the subjects, and not through canvas->draw(), so the
    // flush before reading the surface is done here.
    SDL_RenderFlush(canvas->renderer());

    // The area on the stage; what of it lies off the stage is left out, never the frame around.
    Vec2 topLeft = camera.worldToScreen({shot.min.x, shot.max.y, 0});
    Vec2 stage = camera.stageOrigin(), size = camera.stageSize();
    int left = static_cast<int>(std::lround(std::max(topLeft.x, stage.x)));
    int top = static_cast<int>(std::lround(std::max(topLeft.y, stage.y)));
    int right = static_cast<int>(
        std::lround(std::min(topLeft.x + areaWidth * camera.scale(), stage.x + size.x)));
    int bottom = static_cast<int>(
        std::lround(std::min(topLeft.y + areaHeight * camera.scale(), stage.y + size.y)));
    // With no overlap the clipped edges cross: an area from 1200 to 1300 on a stage ending at 1100
    // gives left 1200 and right 1100.
    if (right <= left || bottom <= top) {
        why = "the picture's area lies off the stage";
        return std::nullopt;
    }
    SDL_Rect cut{left, top, right - left, bottom - top};
    SurfacePtr picture(
        SDL_CreateRGBSurfaceWithFormat(0, cut.w, cut.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!picture) {
        why = std::string("no memory for the picture: ") + SDL_GetError();
        return std::nullopt;
    }
    SDL_Surface* drawn = canvas->surface();
    // A surface with alpha blends by default; the cut must copy colour and alpha unchanged.
    SDL_SetSurfaceBlendMode(drawn, SDL_BLENDMODE_NONE);
    if (SDL_BlitSurface(drawn, &cut, picture.get(), nullptr) != 0) {
        why = std::string("the picture could not be cut out: ") + SDL_GetError();
        return std::nullopt;
    }
    return PngWriter::encode(picture.get(), why);
}

}  // namespace cake
