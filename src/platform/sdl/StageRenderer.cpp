/*
 * Paints one frame of a scene: the stage with its items, then the border around it. draw works out
 * the stage rectangle, collects the scene into list_, makes the pictures of a new scene ready, and
 * then paints the items from the lowest to the highest. Items with a mask mode go in groups
 * through layers composed by masks_. Pictures pass through batch_, which has to be flushed before
 * the clip or the target changes. The placing and clipping helpers rely on camera_, stage_, clip_
 * and bound_, which draw sets, so they make sense only while it runs.
 */
#include "platform/sdl/StageRenderer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

#include "platform/anim/SpriteAnimator.h"
#include "platform/anim/ToolkitSprite.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteMask.h"
#include "platform/sdl/ParticleView.h"
#include "platform/services/AssetPaths.h"
#include "platform/services/Log.h"

namespace cake {

namespace {
// Clamped first, so a colour beyond 0 to 1 cannot wrap round in 8 bits; 0.5 becomes 128.
Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Frames the window must keep one size before the art is drawn again for it: dragging a window's
// corner should not redraw every picture on every step of the drag.
constexpr int kSettleFrames = 10;
}  // namespace

// Gives either a renderer or null with the reason in error. The fonts come first, since the text
// library is built from them; an exception from TextLibrary becomes the error text as well.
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

namespace {
bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && std::string_view(info.name) == "software";
}
}  // namespace

// batch_ is given software_, so the class has to declare software_ first: members are made in the
// order of their declaration.
StageRenderer::StageRenderer(SDL_Renderer* renderer, const AssetPaths& assets, Log& log,
                             std::unique_ptr<TextLibrary> texts, const Options& options)
    : renderer_(renderer),
      log_(log),
      software_(isSoftware(renderer)),
      images_(renderer, assets, log),
      texts_(std::move(texts)),
      masks_(renderer),
      batch_(renderer, software_) {
    batch_.setOneAtATime(options.oneCallAtATime);
}

SDL_FRect StageRenderer::onWholePixels(const SDL_Rect& src, const SDL_FRect& dst) {
    // Unturned, a copy goes on whole pixels, and one within a pixel of the texture's own size is
    // made at exactly that size: the software renderer then copies rows instead of resampling
    // them, and a picture that just spans the stage meets its edges exactly.
    auto axis = [](float at, float size, int native, float& outAt, float& outSize) {
        // A size of 99.6 at 10.3 for a texture of 100 becomes exactly 100 at 10: the centre stays
        // put to within the rounding.
        if (std::abs(size - static_cast<float>(native)) < 1) {
            outSize = static_cast<float>(native);
            outAt = std::round(at + size / 2 - outSize / 2);
        } else {
            // Both edges are rounded, not the size, so two pictures that share an edge still meet:
            // 20.3 at 10.4 runs from 10 to 31.
            outAt = std::round(at);
            outSize = std::round(at + size) - outAt;
        }
    };
    SDL_FRect r;
    axis(dst.x, dst.w, src.w, r.x, r.w);
    axis(dst.y, dst.h, src.h, r.y, r.h);
    return r;
}

SDL_Rect StageRenderer::stageRect(const Camera& camera) {
    Vec2 o = camera.stageOrigin();
    Vec2 s = camera.stageSize();
    // The slack keeps an exact fit (1280 wide for a 1280 window) from losing its last column.
    constexpr float slack = 1e-3f;
    int x0 = static_cast<int>(std::ceil(o.x - slack));
    int y0 = static_cast<int>(std::ceil(o.y - slack));
    int x1 = static_cast<int>(std::floor(o.x + s.x + slack));
    int y1 = static_cast<int>(std::floor(o.y + s.y + slack));
    x0 = std::clamp(x0, 0, camera.screenWidth());
    y0 = std::clamp(y0, 0, camera.screenHeight());
    x1 = std::clamp(x1, x0, camera.screenWidth());
    y1 = std::clamp(y1, y0, camera.screenHeight());
    return {x0, y0, x1 - x0, y1 - y0};
}

void StageRenderer::followDensity(const Camera& camera) {
    float want = camera.scale();
    // While the library holds no picture, nothing has to be redrawn, so the density is taken at
    // once.
    if (images_.size() == 0) {
        images_.setPixelsPerUnit(want);
        wantedDensity_ = want;
        return;
    }
    if (std::abs(want - wantedDensity_) > 0.01f * want) {
        wantedDensity_ = want;
        densityStableFrames_ = 0;
        return;
    }
    // Equal, not at least: the density is set once, on the tenth steady frame, and the count runs
    // on past it.
    if (++densityStableFrames_ == kSettleFrames) images_.setPixelsPerUnit(want);
}

// Sorts the pictures one object may need: now for what an active object shows at present, later
// for those of an inactive object and for other looks, such as animation frames, whether it is
// active or not.
void StageRenderer::objectImages(SceneObject& o, ImageLibrary::Wants& now,
                                 ImageLibrary::Wants& later) {
    auto want = [](ImageLibrary::Wants& into, const std::string& name, float scale, float across) {
        if (name.empty()) return;
        // A picture used by several objects is wanted once, at the largest scale and size among
        // them.
        ImageLibrary::Want& w = into[name];
        w.scale = std::max(w.scale, scale);
        w.across = std::max(w.across, across);
    };
    ImageLibrary::Wants& shown = o.activeInHierarchy() ? now : later;
    Vec3 s = o.lossyScale();
    // The larger axis counts, so a picture stretched one way is still drawn finely enough for it.
    float scale = std::max(std::abs(s.x), std::abs(s.y));
    for (auto& c : o.components()) {
        if (c->removed()) continue;
        if (auto* r = dynamic_cast<const SpriteRenderer*>(c.get()))
            want(shown, r->image, scale, 0);
        else if (auto* u = dynamic_cast<const UiImage*>(c.get()))
            want(shown, u->image, scale, 0);
        else if (auto* m = dynamic_cast<const SpriteMask*>(c.get()))
            want(shown, m->image, scale, 0);
        else if (auto* t = dynamic_cast<const ToolkitSprite*>(c.get())) {
            // The picture on show goes with the object; the others it can change to wait in later.
            if (!t->sprite.empty()) want(shown, t->pictureOf(t->sprite), scale, 0);
            for (auto& [name, picture] : t->names) want(later, picture, scale, 0);
        } else if (auto* a = dynamic_cast<const SpriteAnimator*>(c.get()))
            for (auto& clip : a->clips)
                for (auto& frame : clip.frames) want(later, frame, scale, 0);
        else if (auto e = viewEmitter(*c); e && e->image)
            want(shown, *e->image, 1, e->largestSize);
    }
}

void StageRenderer::sceneImages(const Scene& scene, ImageLibrary::Wants& now,
                                ImageLibrary::Wants& later) {
    scene.forEachObject([&](SceneObject& o) { objectImages(o, now, later); });
    // Naming the key is enough to make the entry: the border's tile is wanted though no object
    // uses it. noteScene takes it out again when the library has no such picture.
    now[kFrameTile];
}

ImageLibrary::Wants StageRenderer::imagesOf(
    const std::vector<std::unique_ptr<SceneObject>>& roots) {
    ImageLibrary::Wants now, later;
    for (auto& root : roots)
        root->forEachInTree([&](SceneObject& o) { objectImages(o, now, later); });
    for (auto& [name, w] : later) {
        ImageLibrary::Want& into = now[name];
        into.scale = std::max(into.scale, w.scale);
        into.across = std::max(into.across, w.across);
    }
    now[kFrameTile];
    return now;
}

// For sprites and images the pointer leads into the component, so it must not outlive it. Null
// means no picture: text, or an emitter without one.
const std::string* StageRenderer::pictureOf(const DrawItem& item) {
    switch (item.kind) {
        case DrawKind::Sprite:
            return &static_cast<const SpriteRenderer&>(*item.component).image;
        case DrawKind::Image:
            return &static_cast<const UiImage&>(*item.component).image;
        case DrawKind::Particles:
            if (auto view = viewEmitter(*item.component)) return view->image;
            return nullptr;
        case DrawKind::Text:
            return nullptr;
    }
    return nullptr;
}

std::vector<std::string> StageRenderer::shownFirst(
    const std::vector<std::unique_ptr<SceneObject>>& roots) {
    DrawList list;
    list.collect(roots);
    std::vector<std::string> names;
    std::set<std::string> seen;
    // From the end, because the last item is painted on top; a name counts where it is met first,
    // so one used both on top and below is listed once, early.
    for (auto it = list.items().rbegin(); it != list.items().rend(); ++it)
        if (const std::string* name = pictureOf(*it); name && seen.insert(*name).second)
            names.push_back(*name);
    return names;
}

ImageLibrary::Prefetch StageRenderer::prefetch(const Scene& scene, const AssetPaths& assets,
                                               float pixelsPerUnit,
                                               std::shared_ptr<PictureCache> cache) {
    ImageLibrary::Wants now, later;
    sceneImages(scene, now, later);
    return ImageLibrary::prefetch(assets, now, pixelsPerUnit, std::move(cache));
}

// Does its work when the scene changes, and needs list_, stage_ and camera_ of this frame, since
// topCover places the items.
void StageRenderer::noteScene(const Scene& scene) {
    std::string key = scene.name() + "#" + std::to_string(scene.buildIndex());
    if (key == sceneKey_) return;
    sceneKey_ = key;
    masks_.reset();
    // Everything the scene can show is drawn as it arrives, never in the middle of a child's move:
    // what shows in its first frame before that frame; what a cover over the stage hides at first,
    // and what it keeps hidden for later (panels, animation frames), in the background meanwhile,
    // taken in a few milliseconds a frame.
    ImageLibrary::Wants now, later;
    sceneImages(scene, now, later);
    if (!images_.exists(kFrameTile)) now.erase(kFrameTile);
    images_.enterScene(now, later);
    // Finding the cover draws the pictures above it, the ones it needs to tell. Only what is
    // painted solely under it waits: a picture not painted this frame (a bar still empty) may be
    // the next.
    const auto& items = list_.items();
    size_t cover = topCover();
    if (cover == items.size()) cover = 0;  // no cover: nothing is hidden
    std::set<std::string> hidden, shown;
    // Below the cover a picture is hidden, from the cover upwards it is shown. With item 3 of 5 as
    // the cover, items 0 to 2 are hidden; a picture used by items 1 and 4 is in both sets and so
    // is not put off.
    for (size_t i = 0; i < items.size(); ++i)
        if (const std::string* name = pictureOf(items[i]))
            (i < cover ? hidden : shown).insert(*name);
    std::vector<std::string> first, soon;
    for (auto& [name, _] : now)
        (hidden.count(name) && !shown.count(name) ? soon : first).push_back(name);
    // A strip of pictures shown at once, or an animation, would cost a frame if each were read
    // from the cache only when first shown: what the scene keeps for later becomes textures too.
    for (auto& [name, _] : later)
        if (!now.count(name)) soon.push_back(name);
    images_.drawNow(first);
    images_.drawSoon(soon);
}

void StageRenderer::draw(const Scene& scene, const Camera& camera) {
    camera_ = &camera;
    // The order matters: the density before the pictures are asked for, the stage and the list
    // before noteScene, which looks for the cover among them.
    followDensity(camera);
    stage_ = stageRect(camera);
    list_.collect(scene);
    noteScene(scene);
    images_.nextFrame();
    texts_->nextFrame();
    batch_.nextFrame();
    if (images_.generation() != imagesSeen_) {
        imagesSeen_ = images_.generation();
        batch_.forgetTurns();
    }

    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Every pixel is painted below, by the stage or the frame. A graphics card still likes to be
    // told the old picture is done with (tiled phone GPUs then skip reloading it); the software
    // renderer would only fill the screen twice.
    if (!software_) {
        SDL_SetRenderDrawColor(renderer_, kFrameColour.r, kFrameColour.g, kFrameColour.b, 255);
        SDL_RenderClear(renderer_);
    }
    // What lies under an opaque cover of the whole stage would never be seen.
    size_t first = topCover();
    // Without a cover the stage needs its own ground; with one, the cover paints over all of it.
    if (first == list_.items().size()) {
        first = 0;
        SDL_SetRenderDrawColor(renderer_, kStageColour.r, kStageColour.g, kStageColour.b, 255);
        SDL_RenderFillRect(renderer_, &stage_);
    }
    // clip_ is this class's copy of the clip SDL has, which clipTo compares with, so the two have
    // to agree.
    clip_ = stage_;
    bound_ = stage_;
    SDL_RenderSetClipRect(renderer_, &clip_);

    const auto& items = list_.items();
    for (size_t i = first; i < items.size();) {
        MaskInteraction mode = items[i].mask;
        if (mode == MaskInteraction::None) {
            drawItem(items[i++]);
            continue;
        }
        // Neighbours with the same mask mode are composed together. Joining more distant ones
        // could change which item lies over which.
        size_t end = i;
        while (end < items.size() && items[end].mask == mode) ++end;
        // i and end are copied in, the rest is by reference. The flush at the end puts the group
        // into the layer it belongs to before compose goes on.
        auto paintGroup = [&, i, end](const SDL_Rect& within) {
            bound_ = within;
            for (size_t k = i; k < end; ++k) drawItem(items[k]);
            batch_.flush();
            bound_ = stage_;
        };
        if (list_.masks().empty()) {
            // Nothing cuts: outside-mask sprites are whole, inside-mask ones have nowhere to show.
            if (mode == MaskInteraction::VisibleOutsideMask) paintGroup(stage_);
        } else {
            if (!masks_.usable() && !maskWarned_) {
                maskWarned_ = true;
                log_.error("this renderer cannot draw into textures: sprite masks are not applied");
            }
            SDL_Rect group{0, 0, 0, 0};
            // The smallest rectangle around the group, so compose is asked for no more than can be
            // painted. An empty one means that nothing of the group shows, and it is skipped.
            for (size_t k = i; k < end; ++k) {
                SDL_Rect b = boundsOf(items[k]);
                if (SDL_RectEmpty(&b)) continue;
                if (SDL_RectEmpty(&group))
                    group = b;
                else
                    SDL_UnionRect(&group, &b, &group);
            }
            if (!SDL_RectEmpty(&group)) {
                // What was batched before belongs under the group and to the present target.
                batch_.flush();
                // Layers start unclipped; every item sets its own clip inside them.
                clip_ = {0, 0, 0, 0};
                masks_.compose(mode, group, maskBounds(), paintGroup, [this] { drawMasks(); });
                // The items left their own clips behind; both the copy and SDL go back to the
                // stage.
                clip_ = stage_;
                SDL_RenderSetClipRect(renderer_, &clip_);
            }
        }
        i = end;
    }

    // The last pictures still need the stage's clip, so they go out before it is lifted.
    batch_.flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    drawFrame();
    batch_.flush();
}

size_t StageRenderer::topCover() {
    const auto& items = list_.items();
    // From the top down, so the highest cover is found, the one that hides most. The size of the
    // list stands for none.
    for (size_t i = items.size(); i-- > 0;)
        if (coversStage(items[i])) return i;
    return items.size();
}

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
        if (ui.fillAmount() < 1) return false;
        image = &ui.image;
        tint = ui.color;
    } else {
        return false;
    }
    // The tint is tested before the picture is asked for, since that may mean drawing it.
    if (tint.a < 1) return false;
    const ImageLibrary::Image* img = images_.get(*image);
    if (!img || !img->opaque) return false;
    Placement p = place(*item.object, img->worldWidth, img->worldHeight, flipX, flipY);
    if (std::fmod(p.angle, 360.0f) != 0) return false;
    // Judged after rounding: a picture 1279.6 pixels wide at 0.2, with a texture of 1280, becomes
    // 1280 at 0 and covers a stage of that width.
    SDL_FRect r =
        onWholePixels({0, 0, img->width, img->height},
                      {p.centre.x - p.width / 2, p.centre.y - p.height / 2, p.width, p.height});
    return r.x <= stage_.x && r.y <= stage_.y && r.x + r.w >= stage_.x + stage_.w &&
           r.y + r.h >= stage_.y + stage_.h;
}

// The pictures, the text, the batch's turns and the masks are reset together, so that none keeps
// to textures the others have dropped.
void StageRenderer::dropTextures() {
    images_.reload();
    texts_->clear();
    batch_.forgetTurns();
    masks_.reset();
}

// From world units to screen pixels, for the camera of this frame. A picture 2 units wide, at a
// scale of 0.5 and 100 pixels per unit, is 100 pixels wide. The sign of the scale does not reach
// the size: it becomes a flip.
StageRenderer::Placement StageRenderer::place(const SceneObject& o, float worldWidth,
                                              float worldHeight, bool flipX, bool flipY) const {
    Vec3 s = o.lossyScale();
    Placement p;
    p.centre = camera_->worldToScreen(o.position());
    p.width = worldWidth * std::abs(s.x) * camera_->scale();
    p.height = worldHeight * std::abs(s.y) * camera_->scale();
    // Screen y runs down and the scene's y up, so a turn changes its sign.
    p.angle = -o.rotation().z;
    // A mirrored object with a flipped sprite is the right way round again.
    p.flipX = (s.x < 0) != flipX;
    p.flipY = (s.y < 0) != flipY;
    return p;
}

bool StageRenderer::offStage(const Placement& p, const SDL_Rect& area) const {
    // A circle of half the diagonal holds the picture at any angle: 30 by 40 gives a radius of 25.
    // A picture just beyond the edge may still be kept, but none that shows is left out.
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
        // At least one column, even for a fill of 0. With a texture of 200 columns, a fill of 0.25
        // and a width of 100, 50 columns are shown 25 pixels wide. Taking the width from the whole
        // columns keeps the picture from stretching.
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
    // The pivot is measured from dst, so a partly filled picture still turns about the centre of
    // the whole one.
    copy(image.texture.get(), blend, mod, src, dst, turn, {p.centre.x - dst.x, p.centre.y - dst.y},
         p.flipX, p.flipY);
}

void StageRenderer::copy(SDL_Texture* t, SDL_BlendMode blend, SDL_Color tint, const SDL_Rect& src,
                         const SDL_FRect& dst, float angle, SDL_FPoint pivot, bool flipX,
                         bool flipY, bool lasting) {
    if (angle == 0 && !flipX && !flipY)
        batch_.add(t, blend, tint, src, onWholePixels(src, dst));
    else
        batch_.add(t, blend, tint, src, dst, angle, pivot, flipX, flipY, lasting);
}

void StageRenderer::clipTo(const SDL_Rect& r) {
    if (r.x == clip_.x && r.y == clip_.y && r.w == clip_.w && r.h == clip_.h) return;
    // Batched pictures were meant for the old clip, so they go out first. An unchanged clip
    // returns above and leaves the batch whole.
    batch_.flush();
    clip_ = r;
    SDL_RenderSetClipRect(renderer_, &clip_);
}

// What an item may paint: the overlap of the stage, the bounds of the group being painted and the
// item's own clip. No overlap gives an empty rectangle, which the callers take as nothing to draw.
SDL_Rect StageRenderer::clipFor(const DrawItem& item) const {
    SDL_Rect within{};
    if (!SDL_IntersectRect(&stage_, &bound_, &within)) return {0, 0, 0, 0};
    if (!item.clipped) return within;
    // The clip's top left on screen is its least x and greatest y, as the scene's y runs up.
    Vec2 a = camera_->worldToScreen({item.clipMin.x, item.clipMax.y, 0});
    Vec2 b = camera_->worldToScreen({item.clipMax.x, item.clipMin.y, 0});
    SDL_Rect view{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)), 0, 0};
    view.w = std::max(0, static_cast<int>(std::lround(b.x)) - view.x);
    view.h = std::max(0, static_cast<int>(std::lround(b.y)) - view.y);
    SDL_Rect out{};
    if (!SDL_IntersectRect(&view, &within, &out)) return {0, 0, 0, 0};
    return out;
}

namespace {
// The pixels a picture placed at `centre`, `width` by `height`, turned any way, may touch; a pixel
// more each side for the smoothing of its edges.
SDL_Rect around(Vec2 centre, float width, float height, float angle) {
    float a = angle * 3.14159265f / 180;
    float c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    // Half the sides of the upright box around the turned picture: 40 by 20 turned by 90 degrees
    // gives about 10 + 1 across and 20 + 1 down.
    float hx = (width * c + height * s) / 2 + 1, hy = (width * s + height * c) / 2 + 1;
    int x0 = static_cast<int>(std::floor(centre.x - hx)),
        y0 = static_cast<int>(std::floor(centre.y - hy));
    int x1 = static_cast<int>(std::ceil(centre.x + hx)),
        y1 = static_cast<int>(std::ceil(centre.y + hy));
    return {x0, y0, x1 - x0, y1 - y0};
}

void grow(SDL_Rect& into, const SDL_Rect& r) {
    if (SDL_RectEmpty(&r)) return;
    if (SDL_RectEmpty(&into))
        into = r;
    else
        SDL_UnionRect(&into, &r, &into);
}
}  // namespace

// An upper estimate of what an item paints, used to size the group's rectangle. Flips and the fill
// are left out, since neither makes a picture reach further.
SDL_Rect StageRenderer::boundsOf(const DrawItem& item) {
    SDL_Rect clip = clipFor(item);
    if (clip.w <= 0 || clip.h <= 0) return {0, 0, 0, 0};
    SDL_Rect painted{0, 0, 0, 0};
    const SceneObject& o = *item.object;
    auto picture = [&](const std::string& name) {
        const ImageLibrary::Image* img = images_.get(name);
        if (!img) return;
        Placement p = place(o, img->worldWidth, img->worldHeight, false, false);
        grow(painted, around(p.centre, p.width, p.height, p.angle));
    };
    switch (item.kind) {
        case DrawKind::Sprite:
            picture(static_cast<const SpriteRenderer&>(*item.component).image);
            break;
        case DrawKind::Image:
            picture(static_cast<const UiImage&>(*item.component).image);
            break;
        case DrawKind::Text:
            // Lines of text are rare under masks: the whole clip is safe.
            painted = clip;
            break;
        case DrawKind::Particles: {
            auto view = viewEmitter(*item.component);
            if (!view || !view->image) break;
            const ImageLibrary::Image* img = images_.get(*view->image);
            if (!img) break;
            float longest = std::max(img->worldWidth, img->worldHeight);
            if (longest <= 0) break;
            forEachParticle(*item.component, [&](const ParticleSprite& p) {
                if (p.size <= 0 || p.color.a <= 0) return;
                // Pixels per world unit of the picture, such that its longest side is p.size: a
                // picture of 2 by 1, a size of 0.5 and a scale of 100 give 25, so 50 by 25 pixels.
                float k = p.size * camera_->scale() / longest;
                grow(painted, around(camera_->worldToScreen(p.position), img->worldWidth * k,
                                     img->worldHeight * k, -p.rotation));
            });
            break;
        }
    }
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&painted, &clip, &out)) return {0, 0, 0, 0};
    return out;
}

// Where the masks of the frame can reach, cut to the stage. All of them count for each group, as
// in drawMasks.
SDL_Rect StageRenderer::maskBounds() {
    SDL_Rect covered{0, 0, 0, 0};
    for (const SpriteMask* m : list_.masks()) {
        const ImageLibrary::Image* img = images_.get(m->image);
        if (!img) continue;
        Placement p = place(m->object(), img->worldWidth, img->worldHeight, false, false);
        grow(covered, around(p.centre, p.width, p.height, p.angle));
    }
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&covered, &stage_, &out)) return {0, 0, 0, 0};
    return out;
}

void StageRenderer::drawItem(const DrawItem& item) {
    SDL_Rect clip = clipFor(item);
    if (clip.w <= 0 || clip.h <= 0) return;
    clipTo(clip);
    const SceneObject& o = *item.object;
    switch (item.kind) {
        case DrawKind::Sprite: {
            auto& s = static_cast<const SpriteRenderer&>(*item.component);
            if (auto* img = images_.get(s.image))
                drawPicture(*img, place(o, img->worldWidth, img->worldHeight, s.flipX, s.flipY),
                            s.color);
            break;
        }
        case DrawKind::Image: {
            auto& u = static_cast<const UiImage&>(*item.component);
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
    // The object's own scale is not in here: it stretches the finished line through kx and ky, so
    // a growing object does not ask for a new line at each step.
    float capPixels = t.size * camera_->scale();
    bool outlined = t.outline.a > 0;
    const TextLibrary::Line* line = texts_->get(t.text, capPixels, t.bold, outlined);
    if (!line) return;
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
    // above reaches from the object up to the line's top. Upside down, the rest of the height lies
    // there: with 40 high and 15 above, the top is 15 over the object, flipped 25.
    float top = flipY ? c.y - (h - above) : c.y - above;
    SDL_FRect fillRect{c.x - w / 2, top, w, h};
    // The line turns about the object, not about its own middle, so the distance between the two
    // is added to the half diagonal.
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
        copy(tex, blend,
             {channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)}, whole,
             dst, angle, {c.x - dst.x, c.y - dst.y}, flipX, flipY, false);
    };
    // The outline goes first, so the letters lie on it. Its rectangle starts further up and left
    // by outlinePixels, scaled like the line.
    if (line->outline) {
        int ow = 0, oh = 0;
        SDL_QueryTexture(line->outline.get(), nullptr, nullptr, &ow, &oh);
        float o2x = line->outlinePixels * kx, o2y = line->outlinePixels * ky;
        SDL_FRect around{fillRect.x - o2x, fillRect.y - o2y, ow * kx, oh * ky};
        paint(line->outline.get(), around, t.outline);
    }
    paint(line->fill.get(), fillRect, t.color);
}

void StageRenderer::drawParticles(const DrawItem& item) {
    auto view = viewEmitter(*item.component);
    if (!view || !view->image) return;
    const ImageLibrary::Image* img = images_.get(*view->image);
    if (!img) return;
    float longest = std::max(img->worldWidth, img->worldHeight);
    if (longest <= 0) return;
    forEachParticle(*item.component, [&](const ParticleSprite& p) {
        if (p.size <= 0 || p.color.a <= 0) return;
        Placement at;
        at.centre = camera_->worldToScreen(p.position);
        at.width = img->worldWidth / longest * p.size * camera_->scale();
        at.height = img->worldHeight / longest * p.size * camera_->scale();
        at.angle = -p.rotation;
        drawPicture(*img, at, p.color);
    });
}

// Called back by compose. It does not use clipTo but tests against the whole stage, and it flushes
// at the end so that the masks are in the layer before control returns.
void StageRenderer::drawMasks() {
    for (const SpriteMask* m : list_.masks()) {
        const ImageLibrary::Image* img = images_.get(m->image);
        if (!img) continue;
        Placement p = place(m->object(), img->worldWidth, img->worldHeight, false, false);
        if (offStage(p, stage_)) continue;
        SDL_FRect dst{p.centre.x - p.width / 2, p.centre.y - p.height / 2, p.width, p.height};
        SDL_Rect src{0, 0, img->width, img->height};
        // Black: a software layer takes its colour from the screen by adding it to this.
        copy(img->texture.get(), SDL_BLENDMODE_BLEND, {0, 0, 0, 255}, src, dst,
             std::fmod(p.angle, 360.0f), {p.width / 2, p.height / 2}, p.flipX, p.flipY);
    }
    batch_.flush();
}

void StageRenderer::drawFrame() {
    int w = camera_->screenWidth(), h = camera_->screenHeight();
    const SDL_Rect& s = stage_;
    // Left and right take the full height, top and bottom the stage's width, so the bands do not
    // overlap. A stage of 1280 by 720 in the middle of 1280 by 800 leaves two bands 40 high; the
    // empty ones are skipped.
    SDL_Rect bands[4] = {
        {0, 0, s.x, h},                          // left
        {s.x + s.w, 0, w - (s.x + s.w), h},      // right
        {s.x, 0, s.w, s.y},                      // top
        {s.x, s.y + s.h, s.w, h - (s.y + s.h)},  // bottom
    };
    const ImageLibrary::Image* tile =
        images_.exists(kFrameTile) ? images_.get(kFrameTile) : nullptr;
    for (const SDL_Rect& band : bands) {
        if (band.w <= 0 || band.h <= 0) continue;
        // The plain colour serves when there is no usable tile, and as the ground under one that
        // is not opaque.
        if (!tile || !tile->opaque || tile->width <= 0 || tile->height <= 0) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, kFrameColour.r, kFrameColour.g, kFrameColour.b, 255);
            SDL_RenderFillRect(renderer_, &band);
            if (!tile || tile->width <= 0 || tile->height <= 0) continue;
        }
        // Tiled from the window's centre, so the pattern sits the same way round the stage on
        // every window shape.
        SDL_Texture* t = tile->texture.get();
        SDL_BlendMode blend = tile->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        SDL_RenderSetClipRect(renderer_, &band);
        int tw = tile->width, th = tile->height;
        // The origin lies left of and above the window, so the divisions below never see a
        // negative number. For a width of 1280 and tiles of 100 it is 640 % 100 - 100 = -60, and a
        // band at 1120 starts with the tile at 1040; the band's clip cuts the overhang.
        int ox = (w / 2) % tw - tw, oy = (h / 2) % th - th;
        int firstX = ox + ((band.x - ox) / tw) * tw, firstY = oy + ((band.y - oy) / th) * th;
        SDL_Rect src{0, 0, tw, th};
        for (int y = firstY; y < band.y + band.h; y += th)
            for (int x = firstX; x < band.x + band.w; x += tw) {
                SDL_FRect at{static_cast<float>(x), static_cast<float>(y), static_cast<float>(tw),
                             static_cast<float>(th)};
                batch_.add(t, blend, {255, 255, 255, 255}, src, at);
            }
        // Has to come before the next band sets its own clip.
        batch_.flush();
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace cake
