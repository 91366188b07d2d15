/*
 * Paints a scene in two passes: the items collected for the frame are first recorded as drawing
 * operations with their clips and bounds, then replayed only where the frame differs from the last
 * one. The replay goes into a kept texture that is then copied to the window, or straight to the
 * window when there is none. Recording relies on the camera, the stage rectangle and the item list
 * being set beforehand, and painting relies on a finished record. The current clip is shared by
 * both passes: while recording it is the item's clip, while painting it mirrors the renderer's
 * own.
 */
#include "frontends/sdl/drawing/StageRenderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteMask.h"
#include "engine/services/AssetPaths.h"
#include "engine/services/Log.h"
#include "frontends/sdl/drawing/ParticleView.h"
#include "frontends/sdl/drawing/StageGeometry.h"
#include "frontends/sdl/drawing/StageSurround.h"
#include "frontends/sdl/pictures/ScenePictures.h"

namespace cake {

namespace {
Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Frames the window must keep one size before the art is drawn again for it: dragging a window's
// corner should not redraw every picture on every step of the drag.
constexpr int kSettleFrames = 10;

// The product is taken before the exclusive or. With `more` at 0 the key depends on the name
// alone, so a sprite, a UI image, a particle and a mask showing the same image share one key.
std::uint64_t pictureKey(std::string_view name, std::uint64_t more = 0) {
    return std::hash<std::string_view>{}(name)*1000003u ^ more;
}
}  // namespace

// Fails by returning null: when the font files are not located, or when the text library's
// constructor throws, whose message is then handed out through `error`.
std::unique_ptr<StageRenderer> StageRenderer::create(SDL_Renderer* renderer,
                                                     const AssetPaths& assets, Log& log,
                                                     const Options& options, std::string& error) {
    auto files = TextLibrary::locate(assets.root(), options.font, error);
    if (!files) return nullptr;
    std::unique_ptr<TextLibrary> texts;
    try {
        texts = std::make_unique<TextLibrary>(renderer, *files);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    return std::unique_ptr<StageRenderer>(
        new StageRenderer(renderer, assets, log, std::move(texts), options));
}

// `takeInBetweenFrames_` asks `backend_` in its initialiser, and members are initialised in the
// order they are declared, so `backend_` has to be declared before it. The option is turned off
// when the backend presents in step.
StageRenderer::StageRenderer(SDL_Renderer* renderer, const AssetPaths& assets, Log& log,
                             std::unique_ptr<TextLibrary> texts, const Options& options)
    : renderer_(renderer),
      log_(log),
      backend_(DrawingBackend::choose(renderer, options.screen)),
      images_(renderer, assets, log),
      texts_(std::move(texts)),
      masks_(renderer),
      takeInBetweenFrames_(options.takeInBetweenFrames && !backend_->presentsInStep()),
      keep_(options.keep),
      canvas_(renderer, log) {
    backend_->setOneAtATime(options.oneCallAtATime);
    images_.setGallery(options.gallery);
}

// Passes the camera's scale on to the pictures. While none are loaded it applies at once;
// afterwards a new scale has to hold for `kSettleFrames` frames following the change.
void StageRenderer::followDensity(const Camera& camera) {
    float want = camera.scale();
    if (images_.size() == 0) {
        images_.setPixelsPerUnit(want);
        wantedDensity_ = want;
        return;
    }
    // The comparison is with the scale last noted, not with the previous frame's, so small drifts
    // add up until they pass one percent. From 2.00 a step to 2.01 is ignored (0.01 is under
    // 0.0201), while 2.03 restarts the count.
    if (std::abs(want - wantedDensity_) > 0.01f * want) {
        wantedDensity_ = want;
        densityStableFrames_ = 0;
        return;
    }
    // Testing for equality applies the scale once, on the tenth steady frame, and not again as the
    // count runs on.
    if (++densityStableFrames_ == kSettleFrames) images_.setPixelsPerUnit(want);
}

// Called every frame, but acts only when the scene's name and build index differ from those noted.
// It needs the camera, the stage rectangle and the collected list of this frame, because
// `topCover()` reads all three.
void StageRenderer::noteScene(const Scene& scene, const std::vector<const SceneObject*>* only) {
    std::string key = scene.name() + "#" + std::to_string(scene.buildIndex());
    if (key == sceneKey_) return;
    sceneKey_ = key;
    masks_.reset();
    // Everything the scene can show is drawn as it arrives, never in the middle of a child's move:
    // what shows in its first frame before that frame; what a cover over the stage hides at first,
    // and what it keeps hidden for later (panels, animation frames), in the background meanwhile,
    // taken in a few milliseconds a frame.
    ImageLibrary::Wants now, later;
    if (only)
        ScenePictures::of(scene, *only, now, later);
    else
        ScenePictures::of(scene, now, later);
    // The tile is optional: `paintFrame()` makes the same check and passes a null tile when it is
    // absent, so it is not asked for here either.
    if (!images_.exists(kFrameTile)) now.erase(kFrameTile);
    images_.enterScene(now, later);
    // Rotated copies of the scene that ended go before the new scene's pictures are made.
    backend_->forgetTurns();
    // Noted here so that `drawFrame()` does not throw the turned copies away a second time for the
    // change just dealt with.
    imagesSeen_ = images_.generation();
    // Finding the cover draws the pictures above it, the ones it needs to tell. Only what is
    // painted solely under it waits: a picture not painted this frame (a bar still empty) may be
    // the next.
    ScenePictures::arrive(images_, list_, topCover(), now, later);
}

void StageRenderer::draw(const Scene& scene, const Camera& camera) {
    drawFrame(scene, camera, nullptr);
}

void StageRenderer::draw(const Scene& scene, const Camera& camera,
                         const std::vector<const SceneObject*>& only) {
    drawFrame(scene, camera, &only);
}

// Runs the whole frame: collect, record, compare with the previous record, paint. `only` limits
// the frame to the given objects, null means the whole scene.
void StageRenderer::drawFrame(const Scene& scene, const Camera& camera,
                              const std::vector<const SceneObject*>* only) {
    camera_ = &camera;
    followDensity(camera);
    stage_ = StageGeometry::stageRect(camera);
    if (only)
        list_.collect(scene, *only);
    else
        list_.collect(scene);
    noteScene(scene, only);
    // When pictures are taken in between frames, `betweenFrames()` normally does this work and
    // sets the count back to 0. If it is not called for more than `kMostFramesWaiting` draws, the
    // frame does it itself so that loading cannot stall.
    if (!takeInBetweenFrames_ || ++framesWaiting_ > kMostFramesWaiting) {
        images_.nextFrame();
        framesWaiting_ = 0;
    }
    texts_->nextFrame();
    backend_->nextFrame();
    // Turned copies were made from the earlier pictures, so they go as soon as the generation
    // moves, before recording plans any turns.
    if (images_.generation() != imagesSeen_) {
        imagesSeen_ = images_.generation();
        backend_->forgetTurns();
    }

    // The size asked for next is that of the current target, so the window has to be the target
    // first; with a texture still set, SDL would answer with the texture's size.
    SDL_SetRenderTarget(renderer_, nullptr);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (keep_ == Keep::Canvas) {
        StageCanvas::Ready ready = canvas_.ready(width, height, *backend_);
        // A new texture holds nothing, so comparing records would leave most of it unpainted. On
        // failure `keep_` falls to `Nothing`, which makes this very frame whole as well.
        if (ready == StageCanvas::Ready::Made) repaintAll_ = true;
        if (ready == StageCanvas::Ready::Failed) keep_ = Keep::Nothing;
    }

    // The swap leaves the previous frame in `last_` for the comparison, and the older record is
    // cleared for use by this one.
    std::swap(last_, record_);
    record_.clear();
    FrameRecord::Setting& setting = record_.setting();
    setting.width = width;
    setting.height = height;
    setting.stageX = stage_.x;
    setting.stageY = stage_.y;
    setting.stageWidth = stage_.w;
    setting.stageHeight = stage_.h;
    setting.scale = camera.scale();
    setting.originX = camera.stageOrigin().x;
    setting.originY = camera.stageOrigin().y;
    // What lies under an opaque cover of the whole stage would never be seen.
    firstShown_ = topCover();
    // `topCover()` gives the item count when nothing covers the stage. With five items and a cover
    // at index 2, items 2 to 4 are recorded; with no cover the answer is 5, and recording starts
    // from 0 over a filled background.
    setting.backdropCovers = firstShown_ < list_.items().size();
    if (!setting.backdropCovers) firstShown_ = 0;
    // Still in use under the cover: a cover that lingers must not leave the scene beneath to be
    // read back all at once when it lifts.
    for (size_t i = 0; i < firstShown_; ++i)
        if (const std::string* name = ScenePictures::pictureOf(list_.items()[i]))
            images_.keep(*name);
    setting.images = images_.generation();
    setting.scene = sceneKey_;
    record();
    FrameRecord::carryStamps(last_, record_, nextStamp_);

    damage_.reset(stage_);
    if (repaintAll_ || keep_ == Keep::Nothing)
        damage_.addAll();
    else
        FrameRecord::compare(last_, record_, damage_);
    // The request is spent only now that the damage has taken it in.
    repaintAll_ = false;
    // A stretched picture the backend cannot cut is painted whole or not at all.
    std::vector<SDL_Rect> whole;
    if (backend_->repaintsStretchedWhole() && !damage_.all())
        for (const DrawOp& op : record_.ops())
            if (op.wholeOnly && !SDL_RectEmpty(&op.bounds)) whole.push_back(op.bounds);
    // A group cut by masks is composed at most once a frame, whatever the number of rectangles
    // that cross it.
    repainted_ = damage_.rects(whole, {}, backend_->mostDirtyRects());
    paintFrame();
    endCuts();
}

// The flags are in group order, so entry i speaks of the same group that `paintGroup()` passes to
// `compose()` as slot i.
void StageRenderer::endCuts() {
    cutGroups_.clear();
    for (const FrameRecord::Group& g : record_.groups()) cutGroups_.push_back(g.cut);
    masks_.endFrame(cutGroups_);
}

// Does nothing unless pictures are taken in between frames, since `drawFrame()` then does this
// work on every frame.
void StageRenderer::betweenFrames() {
    if (!takeInBetweenFrames_) return;
    images_.nextFrame();
    framesWaiting_ = 0;
}

// Replays the record of the last frame over the whole stage without collecting or recording anew.
// The camera is held by pointer and the operations hold bare texture pointers, so both must still
// be alive.
void StageRenderer::repaintLast() {
    if (!camera_) return;
    damage_.reset(stage_);
    damage_.addAll();
    repainted_ = damage_.rects({});
    // Every cut composed afresh, the kept ones left as they are: the frame as it would be had
    // nothing been kept.
    freshCuts_ = true;
    paintFrame();
    freshCuts_ = false;
    endCuts();
}

// Replays `record_` within the rectangles of `repainted_`, which the caller must have set together
// with `damage_`.
void StageRenderer::paintFrame() {
    SDL_Texture* canvas = keep_ == Keep::Canvas ? canvas_.texture() : nullptr;
    if (canvas) SDL_SetRenderTarget(renderer_, canvas);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (damage_.all()) {
        // Every pixel is painted below, by the stage or the frame.
        if (!canvas) backend_->discardOutput(kFrameColour);
        // The surround is painted only with a whole repaint, as the damage otherwise lies within
        // the stage and what was kept outside it still holds.
        const ImageLibrary::Image* tile =
            images_.exists(kFrameTile) ? images_.get(kFrameTile) : nullptr;
        StageSurround::paint(renderer_, *backend_, tile, stage_, camera_->screenWidth(),
                             camera_->screenHeight(), kFrameColour);
    }
    for (const SDL_Rect& r : repainted_) paint(r);
    // Queued pictures are cut by the clip in force when they reach the renderer, so they go out
    // before the clip is lifted.
    backend_->flush();
    SDL_RenderSetClipRect(renderer_, nullptr);

    if (canvas) {
        SDL_SetRenderTarget(renderer_, nullptr);
        backend_->discardOutput(kFrameColour);
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        // The texture may be larger than the window, and only its top left corner is in use: for a
        // 1280 x 720 window on a 1920 x 1080 texture, 1280 x 720 pixels are copied, unscaled.
        SDL_Rect used{0, 0, width, height};
        SDL_RenderCopy(renderer_, canvas, &used, nullptr);
    }
}

// Sends the shown items through the drawing methods, which end in `copy()` adding operations
// rather than in renderer calls. `beginItem()` comes before an item's operations so that they are
// filed under it. Masks follow the items, and `finish()` closes the record.
void StageRenderer::record() {
    clip_ = stage_;
    const auto& items = list_.items();
    for (size_t i = firstShown_; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        record_.beginItem(item.component, item.mask);
        recordItem(item);
    }
    recordMasks();
    record_.finish();
}

// Repaints one rectangle from the bottom up. The background fill is left out when an opaque cover
// will paint every pixel anyway.
void StageRenderer::paint(const SDL_Rect& r) {
    paintRect_ = r;
    clip_ = r;
    SDL_RenderSetClipRect(renderer_, &clip_);
    if (!record_.setting().backdropCovers) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, kStageColour.r, kStageColour.g, kStageColour.b, 255);
        SDL_RenderFillRect(renderer_, &r);
    }
    const auto& entries = record_.entries();
    for (size_t i = 0; i < entries.size();) {
        if (entries[i].group < 0) {
            paintOps(entries[i++], r);
            continue;
        }
        // A group is painted as one when its first entry is met, and the loop resumes at its
        // exclusive end: a group of entries 3 to 5 is painted at 3 and the loop goes on at 6.
        auto slot = static_cast<size_t>(entries[i].group);
        paintGroup(slot, r);
        i = record_.groups()[slot].end;
    }
    // The next rectangle sets its clip and fills its background without flushing, so nothing may
    // be left queued here.
    backend_->flush();
}

// An operation is cut by its own recorded clip as well as by `within`, so a scrolled item stays
// inside its strip. With a clip spanning 0 to 100 and a rectangle spanning 50 to 150, only 50 to
// 100 is open, and a picture with bounds ending at 40 is skipped.
void StageRenderer::paintOps(const FrameRecord::Entry& e, const SDL_Rect& within) {
    for (std::uint32_t k = e.first; k < e.end; ++k) {
        const DrawOp& op = record_.ops()[k];
        SDL_Rect clip{};
        if (!SDL_IntersectRect(&op.clip, &within, &clip) || !SDL_HasIntersection(&op.bounds, &clip))
            continue;
        clipTo(clip);
        backend_->add(op.texture, op.blend, op.tint, op.src, op.dst, op.angle, op.pivot, op.flipX,
                      op.flipY, op.keptTurn, op.lasting);
    }
}

// Paints the sprites of one mask group. When masks cut it, `compose()` is given two callbacks, one
// laying down the sprites and one the mask shapes.
void StageRenderer::paintGroup(size_t slot, const SDL_Rect& r) {
    const FrameRecord::Group& g = record_.groups()[slot];
    if (!SDL_HasIntersection(&g.area, &r)) return;
    const auto& entries = record_.entries();
    // Within what it is given: a cut kept for later is composed whole, beyond `r`.
    auto paintAll = [&](const SDL_Rect& within) {
        for (std::uint32_t k = g.first; k < g.end; ++k) paintOps(entries[k], within);
        // Sends the sprites out while the target they were meant for is still set.
        backend_->flush();
    };
    if (!g.cut) {
        // Nothing cuts: outside-mask sprites are whole, inside-mask ones have nowhere to show.
        if (g.mode == MaskInteraction::VisibleOutsideMask) paintAll(r);
        return;
    }
    // Logged once, not for every group of every frame.
    if (!masks_.usable() && !maskWarned_) {
        maskWarned_ = true;
        log_.error("this renderer cannot draw into textures: sprite masks are not applied");
    }
    // What was queued before the group lies beneath it and belongs to the present target, so it
    // goes out before the layers change that target.
    backend_->flush();
    // Layers start unclipped; every item sets its own clip inside them.
    clip_ = {0, 0, 0, 0};
    masks_.compose(g.mode, g.area, record_.maskArea(), r, slot, freshCuts_ ? 0 : g.stamp, paintAll,
                   [this] { paintMasks(); });
    // Both the renderer's clip and its mirror go back to the rectangle. If they differed,
    // `clipTo()` could take a change for no change and leave later pictures wrongly cut.
    clip_ = r;
    SDL_RenderSetClipRect(renderer_, &clip_);
}

// Unlike `paintOps()`, this neither tests nor sets a clip: each mask goes in whole, under the clip
// in force at the call.
void StageRenderer::paintMasks() {
    for (const FrameRecord::Entry& m : record_.masks())
        for (std::uint32_t k = m.first; k < m.end; ++k) {
            const DrawOp& op = record_.ops()[k];
            backend_->add(op.texture, op.blend, op.tint, op.src, op.dst, op.angle, op.pivot,
                          op.flipX, op.flipY, op.keptTurn, op.lasting);
        }
    backend_->flush();
}

// Searches from the top down, so the highest cover is found and the most items are spared. An
// empty list gives 0, which equals its size and so still means no cover.
size_t StageRenderer::topCover() {
    const auto& items = list_.items();
    for (size_t i = items.size(); i-- > 0;)
        if (coversStage(items[i])) return i;
    return items.size();
}

// Every doubtful case answers false, which costs some extra painting; a wrong true would leave out
// items that show. Asking for the picture can also cause it to be drawn.
bool StageRenderer::coversStage(const DrawItem& item) {
    // The scenes open with a full-stage background, and a loading cover goes over a whole scene
    // as it arrives: opaque and square on, either hides all below it.
    if (item.clipped || item.mask != MaskInteraction::None) return false;
    const std::string* image = nullptr;
    Color tint;
    bool flipX = false, flipY = false;
    if (item.kind == DrawKind::Sprite) {
        auto& sprite = static_cast<const SpriteRenderer&>(*item.component);
        image = &sprite.image;
        tint = sprite.color;
        flipX = sprite.flipX;
        flipY = sprite.flipY;
    } else if (item.kind == DrawKind::Image) {
        auto& ui = static_cast<const UiImage&>(*item.component);
        // A partly filled image shows only part of its width.
        if (ui.fillAmount() < 1) return false;
        image = &ui.image;
        tint = ui.color;
    } else {
        return false;
    }
    if (tint.a < 1) return false;
    const ImageLibrary::Image* img = images_.get(*image);
    if (!img || !img->opaque) return false;
    Placement p = place(*item.object, img->worldWidth, img->worldHeight, flipX, flipY);
    // Whole turns count as square on, so -720 passes. A quarter turn is refused even where it
    // would cover the stage.
    if (std::fmod(p.angle, 360.0f) != 0) return false;
    // Uses the rounding `copy()` applies, so the test is on the pixels really painted. A 1280
    // pixel texture meant for 1279.4 pixels at 0.3 lands at 0 with its full 1280, and covers a
    // stage of that width.
    SDL_FRect r = StageGeometry::onWholePixels(
        {0, 0, img->width, img->height},
        {p.centre.x - p.width / 2, p.centre.y - p.height / 2, p.width, p.height});
    return r.x <= stage_.x && r.y <= stage_.y && r.x + r.w >= stage_.x + stage_.w &&
           r.y + r.h >= stage_.y + stage_.h;
}

// Besides the textures, the comparison is given up for the next frame through `repaintAll_`, as
// the records still name textures from before.
void StageRenderer::dropTextures() {
    canvas_.drop();
    repaintAll_ = true;
    images_.reload();
    texts_->clear();
    backend_->forgetTurns();
    masks_.reset();
}

// Turns an object's place in the world into a centre, size and turn in pixels. A negative scale
// becomes a mirroring, and with a flip on the same axis the two cancel out. The angle changes sign
// because the world turns counter-clockwise and the renderer clockwise.
StageRenderer::Placement StageRenderer::place(const SceneObject& o, float worldWidth,
                                              float worldHeight, bool flipX, bool flipY) const {
    Vec3 s = o.lossyScale();
    Placement p;
    p.centre = camera_->worldToScreen(o.position());
    p.width = worldWidth * std::abs(s.x) * camera_->scale();
    p.height = worldHeight * std::abs(s.y) * camera_->scale();
    p.angle = -o.rotation().z;
    p.flipX = (s.x < 0) != flipX;
    p.flipY = (s.y < 0) != flipY;
    return p;
}

// Tests the circle through the corners, which holds the picture at any angle. A 60 x 80 picture
// has a radius of 50, so it is off to the left once its centre is more than 50 pixels outside.
// Some unseen pictures pass, but no visible one is refused.
bool StageRenderer::offStage(const Placement& p, const SDL_Rect& area) const {
    float r = 0.5f * std::hypot(p.width, p.height);
    return p.width <= 0 || p.height <= 0 || p.centre.x + r < area.x ||
           p.centre.x - r > area.x + area.w || p.centre.y + r < area.y ||
           p.centre.y - r > area.y + area.h;
}

void StageRenderer::drawPicture(const ImageLibrary::Image& image, const Placement& p, Color tint,
                                float fill) {
    // Outside its clip (a strip's item scrolled out of view) a picture would only be cut away.
    if (offStage(p, clip_)) return;
    SDL_Rect src{0, 0, image.width, image.height};
    SDL_FRect dst{p.centre.x - p.width / 2, p.centre.y - p.height / 2, p.width, p.height};
    if (fill < 1) {
        // The shown width follows from the rounded source width, so the picture keeps its scale.
        // For a 200 pixel image at a fill of 0.25, 50 source pixels are used, and at 100 pixels on
        // screen 25 are shown; mirrored, they start 75 further right. One column is the least,
        // because `copy()` drops an empty source.
        src.w = std::max(1, static_cast<int>(std::lround(image.width * fill)));
        float shown = p.width * static_cast<float>(src.w) / static_cast<float>(image.width);
        // The kept part is the picture's left; mirrored, that part lies on the right.
        if (p.flipX) dst.x += p.width - shown;
        dst.w = shown;
    }
    float turn = std::fmod(p.angle, 360.0f);
    bool plain = turn == 0 && !p.flipX && !p.flipY;
    // Fully covered pictures skip blending: on the software renderer that is most of a frame.
    SDL_BlendMode blend =
        plain && image.opaque && tint.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    SDL_Color mod{channel(tint.r), channel(tint.g), channel(tint.b), channel(tint.a)};
    // The pivot is the centre of the full picture, even when the fill has narrowed `dst`, so a
    // partly filled bar turns as the full one would.
    copy(image.texture.get(), blend, mod, src, dst, turn, {p.centre.x - dst.x, p.centre.y - dst.y},
         p.flipX, p.flipY);
}

// Records a copy and paints nothing. It takes its clip and picture key from `clip_` and
// `picture_`, so callers set both first. Unturned copies are snapped to whole pixels, turned or
// mirrored ones keep their fractions.
void StageRenderer::copy(SDL_Texture* t, SDL_BlendMode blend, SDL_Color tint, const SDL_Rect& src,
                         const SDL_FRect& dst, float angle, SDL_FPoint pivot, bool flipX,
                         bool flipY, bool lasting) {
    if (!t || src.w <= 0 || src.h <= 0) return;
    DrawOp op;
    op.texture = t;
    op.picture = picture_;
    op.src = src;
    op.tint = tint;
    op.blend = blend;
    op.clip = clip_;
    op.lasting = lasting;
    SDL_Rect painted;
    if (angle == 0 && !flipX && !flipY) {
        op.dst = StageGeometry::onWholePixels(src, dst);
        painted = {static_cast<int>(op.dst.x) - 1, static_cast<int>(op.dst.y) - 1,
                   static_cast<int>(op.dst.w) + 2, static_cast<int>(op.dst.h) + 2};
        // Set for a copy that is still stretched after snapping: 64 source pixels on 100 are, 64
        // meant for 63.5 are not, since they land at 64.
        op.wholeOnly =
            op.dst.w != static_cast<float>(src.w) || op.dst.h != static_cast<float>(src.h);
    } else {
        op.dst = dst;
        op.angle = angle;
        op.pivot = pivot;
        op.flipX = flipX;
        op.flipY = flipY;
        // Recording goes through the items in painting order, which is the order `planTurn()` has
        // to be asked in.
        op.keptTurn = lasting && backend_->planTurn(t, src, dst, angle);
        painted = StageGeometry::turnedBounds(dst, angle, pivot);
    }
    // An operation with no pixel inside its clip is left out, so each recorded one has bounds that
    // are not empty.
    if (!SDL_IntersectRect(&painted, &clip_, &op.bounds)) return;
    record_.add(op);
}

// Flushes only on a real change, so neighbouring pictures with one clip can stay in one batch. The
// flush must come first, or pictures already queued would be cut by the new clip.
void StageRenderer::clipTo(const SDL_Rect& r) {
    if (r.x == clip_.x && r.y == clip_.y && r.w == clip_.w && r.h == clip_.h) return;
    backend_->flush();
    clip_ = r;
    SDL_RenderSetClipRect(renderer_, &clip_);
}

SDL_Rect StageRenderer::clipFor(const DrawItem& item) const {
    SDL_Rect within = stage_;
    if (!item.clipped) return within;
    // World y grows upwards and screen y downwards, so the top left corner takes the smallest x
    // with the largest y.
    Vec2 a = camera_->worldToScreen({item.clipMin.x, item.clipMax.y, 0});
    Vec2 b = camera_->worldToScreen({item.clipMax.x, item.clipMin.y, 0});
    SDL_Rect view{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)), 0, 0};
    // Each edge is rounded before the width is taken, so strips that touch share an edge: 10.4 to
    // 20.6 becomes 10 to 21, a width of 11.
    view.w = std::max(0, static_cast<int>(std::lround(b.x)) - view.x);
    view.h = std::max(0, static_cast<int>(std::lround(b.y)) - view.y);
    SDL_Rect out{};
    if (!SDL_IntersectRect(&view, &within, &out)) return {0, 0, 0, 0};
    return out;
}

// The clip is set before anything else because `drawPicture()` and `copy()` drop what lies outside
// it. An image the library cannot give leaves the item without operations.
void StageRenderer::recordItem(const DrawItem& item) {
    clip_ = clipFor(item);
    if (clip_.w <= 0 || clip_.h <= 0) return;
    const SceneObject& o = *item.object;
    switch (item.kind) {
        case DrawKind::Sprite: {
            auto& s = static_cast<const SpriteRenderer&>(*item.component);
            picture_ = pictureKey(s.image);
            if (auto* img = images_.get(s.image))
                drawPicture(*img, place(o, img->worldWidth, img->worldHeight, s.flipX, s.flipY),
                            s.color);
            break;
        }
        case DrawKind::Image: {
            auto& u = static_cast<const UiImage&>(*item.component);
            picture_ = pictureKey(u.image);
            if (auto* img = images_.get(u.image))
                drawPicture(*img, place(o, img->worldWidth, img->worldHeight, false, false),
                            u.color, u.fillAmount());
            break;
        }
        case DrawKind::Text:
            drawText(item);
            break;
        case DrawKind::Particles:
            drawParticles(item);
            break;
    }
}

void StageRenderer::drawText(const DrawItem& item) {
    auto& t = static_cast<const TextMesh&>(*item.component);
    float capPixels = t.size * camera_->scale();
    bool outlined = t.outline.a > 0;
    const TextLibrary::Line* line = texts_->get(t.text, capPixels, t.bold, outlined);
    if (!line) return;
    // Packs the letter height in 64ths of a pixel above the bold and outline bits. A height of 30
    // in bold with an outline gives 1920 shifted to 7680, plus 3, so 7683. The keys below add one
    // more bit to tell outline (15366) from fill (15367).
    std::uint64_t style = (static_cast<std::uint64_t>(std::lround(capPixels * 64)) << 2) |
                          (t.bold ? 2u : 0u) | (outlined ? 1u : 0u);
    const SceneObject& o = *item.object;
    Vec3 s = o.lossyScale();
    // The line was drawn at whole points; this takes it to the exact letter height asked for.
    float k = line->capHeight > 0 ? capPixels / line->capHeight : 1;
    float kx = k * std::abs(s.x), ky = k * std::abs(s.y);
    Vec2 c = camera_->worldToScreen(o.position());
    bool flipX = s.x < 0, flipY = s.y < 0;
    // Capital letters are centred on the object, as a countdown digit should be.
    float above = (line->ascent - line->capHeight / 2) * ky;
    float w = line->width * kx, h = line->height * ky;
    // Mirroring turns the line over within its own box, so the middle of the capitals then lies
    // `above` from the bottom, and the box moves to keep it on the object.
    float top = flipY ? c.y - (h - above) : c.y - above;
    SDL_FRect fillRect{c.x - w / 2, top, w, h};
    // The box is not centred on the object it turns about, so the distance between the two is
    // added to the radius.
    float r = 0.5f * std::hypot(w, h) + std::abs(c.y - (top + h / 2));
    if (c.x + r < stage_.x || c.x - r > stage_.x + stage_.w || c.y + r < stage_.y ||
        c.y - r > stage_.y + stage_.h)
        return;
    float angle = std::fmod(-o.rotation().z, 360.0f);
    auto paint = [&](SDL_Texture* tex, SDL_FRect dst, Color colour) {
        SDL_Rect whole{0, 0, 0, 0};
        SDL_QueryTexture(tex, nullptr, nullptr, &whole.w, &whole.h);
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(tex, &blend);
        // Both layers turn about the object's position, which keeps them aligned. Text is passed
        // as not lasting, so no turned copy of it is kept.
        copy(tex, blend,
             {channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)}, whole,
             dst, angle, {c.x - dst.x, c.y - dst.y}, flipX, flipY, false);
    };
    // The outline is recorded first to lie beneath the fill. Its texture has a margin, scaled like
    // the letters: 2 pixels at a scale of 1.5 move its corner out by 3.
    if (line->outline) {
        int ow = 0, oh = 0;
        SDL_QueryTexture(line->outline.get(), nullptr, nullptr, &ow, &oh);
        float o2x = line->outlinePixels * kx, o2y = line->outlinePixels * ky;
        SDL_FRect around{fillRect.x - o2x, fillRect.y - o2y, ow * kx, oh * ky};
        picture_ = pictureKey(t.text, style << 1);
        paint(line->outline.get(), around, t.outline);
    }
    picture_ = pictureKey(t.text, (style << 1) | 1);
    paint(line->fill.get(), fillRect, t.color);
}

void StageRenderer::drawParticles(const DrawItem& item) {
    auto view = viewEmitter(*item.component);
    if (!view || !view->image) return;
    const ImageLibrary::Image* img = images_.get(*view->image);
    if (!img) return;
    float longest = std::max(img->worldWidth, img->worldHeight);
    // Guards the divisions below against a picture of no size.
    if (longest <= 0) return;
    picture_ = pictureKey(*view->image);
    forEachParticle(*item.component, [&](const ParticleSprite& p) {
        if (p.size <= 0 || p.color.a <= 0) return;
        Placement at;
        at.centre = camera_->worldToScreen(p.position);
        // The longer side takes the particle's size and the other follows in proportion: a 2 x 1
        // picture at size 0.5 and 100 pixels per unit is 50 x 25. The emitter object's own scale
        // is not applied here.
        at.width = img->worldWidth / longest * p.size * camera_->scale();
        at.height = img->worldHeight / longest * p.size * camera_->scale();
        at.angle = -p.rotation;
        drawPicture(*img, at, p.color);
    });
}

void StageRenderer::recordMasks() {
    // Recording the items left the last one's clip here, which must not cut the masks.
    clip_ = stage_;
    for (const SpriteMask* m : list_.masks()) {
        record_.beginMask(m);
        const ImageLibrary::Image* img = images_.get(m->image);
        if (!img) continue;
        Placement p = place(m->object(), img->worldWidth, img->worldHeight, false, false);
        if (offStage(p, stage_)) continue;
        SDL_FRect dst{p.centre.x - p.width / 2, p.centre.y - p.height / 2, p.width, p.height};
        SDL_Rect src{0, 0, img->width, img->height};
        picture_ = pictureKey(m->image);
        // Black: a software layer takes its colour from the screen by adding it to this.
        copy(img->texture.get(), SDL_BLENDMODE_BLEND, {0, 0, 0, 255}, src, dst,
             std::fmod(p.angle, 360.0f), {p.width / 2, p.height / 2}, p.flipX, p.flipY);
    }
}

}  // namespace cake
