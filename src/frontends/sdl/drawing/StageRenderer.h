#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/base/Vec3.h"
#include "frontends/sdl/drawing/DamageRegion.h"
#include "frontends/sdl/drawing/DrawList.h"
#include "frontends/sdl/drawing/DrawingBackend.h"
#include "frontends/sdl/drawing/FrameRecord.h"
#include "frontends/sdl/drawing/MaskLayer.h"
#include "frontends/sdl/drawing/StageCanvas.h"
#include "frontends/sdl/drawing/TextLibrary.h"
#include "frontends/sdl/pictures/ImageLibrary.h"
#include "frontends/sdl/pictures/ScenePictures.h"

namespace cake {

class AssetPaths;
class Camera;
class GalleryStore;
class Log;
class Scene;

// The stage renderer: paints a frame of the game, the stage's background colour, then every
// sprite, user-interface image, line of text and particle of the scene in draw order, and the
// themed frame around the stage (StageSurround), so that nothing outside the stage is ever seen.
// The window and the offscreen screenshots both paint through here, and every draw call goes
// through the DrawingBackend chosen for the renderer.
//
// Dirty-rectangle repainting: most of a scene stands still from one frame to the next, so each
// frame is first recorded as a display list (FrameRecord), every draw call and all that decides
// its pixels; diffed with the frame before, item by item, that gives the dirty rectangles
// (DamageRegion), and only those are painted again, with every picture that touches them,
// clipped to them. The stage is kept between frames in a render-target texture (StageCanvas: a
// screen's pixels are undefined after a present) and laid on the screen whole each frame, or,
// where the output keeps its pixels, painted there in place. The frame around the stage is
// painted only when the whole stage is.
class StageRenderer {
  public:
    enum class Keep {
        Canvas,   // the stage in a texture of its own, laid on the output every frame
        Output,   // the output keeps its pixels (a surface of our own): painted in place
        Nothing,  // every frame painted whole, straight onto the output
    };
    struct Options {
        std::optional<std::filesystem::path> font;  // instead of the game's usual font
        // Every picture in a call of its own: the reference a batched frame is compared with.
        bool oneCallAtATime = false;
        Keep keep = Keep::Canvas;
        // The owner calls betweenFrames() in each frame's spare time, after presenting, to take
        // in the pictures finished in the background; draw() then does so itself only when that
        // has not happened for kMostFramesWaiting frames. Not on a renderer that presents in
        // step with the screen: waiting for the screen there already hides them, before
        // presenting, and after it they would make the next frame late.
        bool takeInBetweenFrames = false;
        // The surface a software renderer of our own paints into (see DrawingBackend::choose).
        SDL_Surface* screen = nullptr;
        // Where the gallery's pictures that sprites name are read from (ImageLibrary::setGallery).
        const GalleryStore* gallery = nullptr;
    };
    // About two seconds: longer than a run of busy frames lasts (a logo zooming in).
    static constexpr int kMostFramesWaiting = 120;

    static constexpr SDL_Color kStageColour{255, 246, 236, 255};
    // Where the frame picture is missing: the same soft pink it is drawn in.
    static constexpr SDL_Color kFrameColour{255, 225, 236, 255};
    static constexpr const char* kFrameTile = ScenePictures::kFrameTile;

    // Null, with `error` naming the file, when the game's font cannot be found or opened.
    static std::unique_ptr<StageRenderer> create(SDL_Renderer* renderer, const AssetPaths& assets,
                                                 Log& log, const Options& options,
                                                 std::string& error);

    void draw(const Scene& scene, const Camera& camera);
    // Only these objects and what lies beneath them, as the whole frame would show them: a
    // picture of part of the scene.
    void draw(const Scene& scene, const Camera& camera,
              const std::vector<const SceneObject*>& only);
    // Takes in what the background has finished, when the stage leaves that to its owner: a
    // picture becoming a texture can cost as much as a whole frame on the software renderer.
    void betweenFrames();

    // The renderer lost its textures: make them all again.
    void dropTextures();
    // The next frame is painted whole (the output may have lost what it held).
    void repaintAll() { repaintAll_ = true; }
    // Paints the frame last drawn again, whole, from what was written down of it: what painting
    // only its damaged part must have come to.
    void repaintLast();

    ImageLibrary& images() { return images_; }
    // Whether the last frame hid part of the scene under a cover of the whole stage (a loading
    // cover over a scene still arriving).
    bool sceneCovered() const { return firstShown_ > 0; }
    // Renderer calls made for pictures since the start (a run of one texture counts one).
    long pictureCalls() const { return backend_->calls(); }
    const MaskLayer& masks() const { return masks_; }
    // Of the last frame: the rectangles painted again, and whether that was the whole stage.
    const std::vector<SDL_Rect>& repainted() const { return repainted_; }
    bool repaintedAll() const { return damage_.all(); }
    // Bytes of the texture the stage is kept in (none when it is not kept in one).
    size_t canvasBytes() const { return canvas_.bytes(); }
    // Textures made to keep the stage in since the start.
    int canvasesMade() const { return canvas_.made(); }

  private:
    StageRenderer(SDL_Renderer* renderer, const AssetPaths& assets, Log& log,
                  std::unique_ptr<TextLibrary> texts, const Options& options);

    struct Placement {
        Vec2 centre;                  // screen pixels
        float width = 0, height = 0;  // screen pixels, unsigned
        float angle = 0;              // degrees clockwise on screen
        bool flipX = false, flipY = false;
    };

    void drawFrame(const Scene& scene, const Camera& camera,
                   const std::vector<const SceneObject*>* only);
    void noteScene(const Scene& scene, const std::vector<const SceneObject*>* only);
    // True when the item paints every pixel of the stage with an opaque picture: nothing under it
    // shows.
    bool coversStage(const DrawItem& item);
    // The topmost item that covers the stage, or the number of items when none does.
    size_t topCover();
    void followDensity(const Camera& camera);
    // Writing the frame down.
    void record();
    void recordItem(const DrawItem& item);
    SDL_Rect clipFor(const DrawItem& item) const;
    void drawPicture(const ImageLibrary::Image& image, const Placement& p, Color tint,
                     float fill = 1);
    void copy(SDL_Texture* t, SDL_BlendMode blend, SDL_Color tint, const SDL_Rect& src,
              const SDL_FRect& dst, float angle, SDL_FPoint pivot, bool flipX, bool flipY,
              bool lasting = true);
    void drawText(const DrawItem& item);
    void drawParticles(const DrawItem& item);
    void recordMasks();
    // Painting it: the damaged rectangles, then the kept stage onto the screen.
    void paintFrame();
    void paint(const SDL_Rect& r);
    void paintOps(const FrameRecord::Entry& e, const SDL_Rect& within);
    void paintGroup(size_t slot, const SDL_Rect& r);
    // The frame is painted: the cuts of groups it no longer has are let go.
    void endCuts();
    void paintMasks();
    void clipTo(const SDL_Rect& r);
    Placement place(const SceneObject& o, float worldWidth, float worldHeight, bool flipX,
                    bool flipY) const;
    bool offStage(const Placement& p, const SDL_Rect& area) const;

    SDL_Renderer* renderer_;
    Log& log_;
    std::unique_ptr<DrawingBackend> backend_;
    ImageLibrary images_;
    std::unique_ptr<TextLibrary> texts_;
    MaskLayer masks_;
    DrawList list_;
    const Camera* camera_ = nullptr;
    SDL_Rect stage_{};
    SDL_Rect clip_{};  // the clip rectangle the renderer holds now
    std::string sceneKey_;
    size_t firstShown_ = 0;         // this frame's items below it lie under a cover of the stage
    std::uint64_t imagesSeen_ = 0;  // the image library's generation the rotated copies are of
    float wantedDensity_ = 0;
    int densityStableFrames_ = 0;
    bool maskWarned_ = false;
    bool takeInBetweenFrames_ = false;
    int framesWaiting_ = 0;  // drawn since the background's pictures were last taken in

    Keep keep_;
    StageCanvas canvas_;
    FrameRecord record_, last_;
    DamageRegion damage_;
    std::vector<SDL_Rect> repainted_;
    bool repaintAll_ = true;
    std::uint64_t picture_ = 0;    // what the pictures copy() writes down next show
    SDL_Rect paintRect_{};         // the damaged rectangle being painted
    std::uint64_t nextStamp_ = 0;  // the last stamp given to a masked group
    bool freshCuts_ = false;       // every cut composed afresh, none kept
    std::vector<bool> cutGroups_;  // of the frame's masked groups, which masks cut
};

}  // namespace cake
