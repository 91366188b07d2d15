#include "frontends/sdl/drawing/MaskLayer.h"

#include <algorithm>

namespace cake {

namespace {
// A kept cut a little larger than its group is used again rather than made anew each time a
// moving group changes size by a few pixels; past this, it is made to fit.
constexpr int kSlack = 64;

SDL_Rect atCorner(const SDL_Rect& r) {
    return {0, 0, r.w, r.h};
}
}  // namespace

MaskLayer::MaskLayer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE))
        return;
    TexturePtr probe(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 4, 4));
    if (!probe) return;
    targets_ = true;
    // The group's layer holds premultiplied colour (blending onto a clear layer makes it so), so
    // erasing scales colour and alpha alike and the layer goes on the screen as premultiplied.
    erase_ = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    keep_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA,
                                       SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                       SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    over_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                       SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                       SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    custom_ = SDL_SetTextureBlendMode(probe.get(), erase_) == 0 &&
              SDL_SetTextureBlendMode(probe.get(), keep_) == 0 &&
              SDL_SetTextureBlendMode(probe.get(), over_) == 0;
}

void MaskLayer::reset() {
    cuts_.clear();
    fresh_.clear();
    coverage_.clear();
    before_.clear();
    after_.clear();
    pixels_ = {};
}

void MaskLayer::endFrame(const std::vector<bool>& cut) {
    fresh_.clear();
    if (std::find(cut.begin(), cut.end(), true) == cut.end()) {
        reset();
        return;
    }
    if (cuts_.size() > cut.size()) cuts_.resize(cut.size());
    for (size_t i = 0; i < cuts_.size(); ++i)
        if (!cut[i]) cuts_[i].clear();
}

size_t MaskLayer::bytes() const {
    size_t n = 0;
    auto add = [&](const Layer& l) {
        if (l.texture) n += static_cast<size_t>(l.width) * static_cast<size_t>(l.height) * 4;
    };
    for (const Layer& l : cuts_) add(l);
    for (const Layer* l : {&fresh_, &coverage_, &before_, &after_}) add(*l);
    return n;
}

bool MaskLayer::fit(Layer& layer, SDL_TextureAccess access, int width, int height, bool snug) {
    // A layer shared by rectangles of every shape grows to the larger of both sides, so that
    // differently shaped ones do not make it again and again.
    if (!snug) {
        width = std::max(width, layer.width);
        height = std::max(height, layer.height);
    }
    bool fits = layer.texture && layer.width >= width && layer.height >= height;
    if (fits && snug && (layer.width > width + kSlack || layer.height > height + kSlack))
        fits = false;
    if (fits) return true;
    layer.clear();
    layer.texture.reset(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, access, width, height));
    if (!layer.texture) return false;
    layer.width = width;
    layer.height = height;
    // Laid exactly on whole pixels: no filtering wanted.
    SDL_SetTextureScaleMode(layer.texture.get(), SDL_ScaleModeNearest);
    return true;
}

void MaskLayer::beginLayer(Layer& layer, const SDL_Rect& at) {
    SDL_SetRenderTarget(renderer_, layer.texture.get());
    // The viewport as large as the screen, so the stage's coordinates and the way they are
    // projected stay as they would be on it; its corner moved so that `at` lands at the layer's.
    SDL_Rect view{-at.x, -at.y, stageWidth_, stageHeight_};
    SDL_RenderSetViewport(renderer_, &view);
    SDL_RenderSetClipRect(renderer_, &at);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer_, &at);
}

void MaskLayer::compose(MaskInteraction mode, const SDL_Rect& groupArea, const SDL_Rect& maskArea,
                        const SDL_Rect& within, size_t slot, std::uint64_t stamp,
                        const PaintGroup& paintGroup, const std::function<void()>& paintMasks) {
    bool outside = mode == MaskInteraction::VisibleOutsideMask;
    // What is done where is decided from the whole group; only the work is kept within.
    SDL_Rect group{}, cut{};
    if (!SDL_IntersectRect(&groupArea, &within, &group)) return;
    if (!SDL_IntersectRect(&groupArea, &maskArea, &cut)) {
        // No mask reaches the group: it is whole, or has nowhere to show.
        if (outside) paintGroup(group);
        return;
    }
    SDL_Rect cutWithin{};
    bool cutHere = SDL_IntersectRect(&cut, &within, &cutWithin);
    if (!outside && !cutHere) return;
    if (!targets_) {
        // Without layers a mask cannot cut: show the sprite whole rather than lose it.
        if (outside) paintGroup(group);
        return;
    }
    SDL_GetRendererOutputSize(renderer_, &stageWidth_, &stageHeight_);
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    bool clipped = SDL_RenderIsClipEnabled(renderer_);
    // On the card the whole group goes through its layer; by blits only the part a mask touches
    // is laid back, the rest of the group is simply painted.
    if (custom_) {
        if (cuts_.size() <= slot) cuts_.resize(slot + 1);
        Layer& kept = stamp ? cuts_[slot] : fresh_;
        composeOnCard(mode, outside ? groupArea : cut, within, kept, stamp, paintGroup, paintMasks);
    } else if (cutHere) {
        composeByBlits(mode, cutWithin, group, paintGroup, paintMasks);
    } else {
        paintGroup(group);
    }
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
}

void MaskLayer::composeOnCard(MaskInteraction mode, const SDL_Rect& area, const SDL_Rect& within,
                              Layer& cut, std::uint64_t stamp, const PaintGroup& paintGroup,
                              const std::function<void()>& paintMasks) {
    SDL_Rect shown{};
    if (!SDL_IntersectRect(&area, &within, &shown)) return;
    SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
    bool kept = stamp != 0 && cut.texture && cut.stamp == stamp && SDL_RectEquals(&cut.area, &area);
    if (!kept) {
        // The whole of it, whatever part is wanted now: the rest is wanted as it is repainted.
        if (!fit(coverage_, SDL_TEXTUREACCESS_TARGET, area.w, area.h, false) ||
            !fit(cut, SDL_TEXTUREACCESS_TARGET, area.w, area.h, true)) {
            if (mode == MaskInteraction::VisibleOutsideMask) paintGroup(shown);
            return;
        }
        cut.stamp = 0;
        beginLayer(coverage_, area);
        paintMasks();
        beginLayer(cut, area);
        paintGroup(area);
        SDL_RenderSetClipRect(renderer_, &area);
        SDL_SetTextureBlendMode(coverage_.texture.get(),
                                mode == MaskInteraction::VisibleOutsideMask ? erase_ : keep_);
        SDL_Rect src = atCorner(area);
        SDL_RenderCopy(renderer_, coverage_.texture.get(), &src, &area);
        SDL_SetRenderTarget(renderer_, screen);
        cut.stamp = stamp;
        cut.area = area;
    }
    SDL_RenderSetClipRect(renderer_, &shown);
    SDL_SetTextureBlendMode(cut.texture.get(), over_);
    SDL_Rect src = atCorner(area);
    SDL_RenderCopy(renderer_, cut.texture.get(), &src, &area);
}

bool MaskLayer::save(Layer& into, const SDL_Rect& r) {
    if (!fit(into, SDL_TEXTUREACCESS_STREAMING, r.w, r.h, false)) return false;
    pixels_.resize(static_cast<size_t>(r.w) * static_cast<size_t>(r.h));
    SDL_Rect corner = atCorner(r);
    return SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), r.w * 4) ==
               0 &&
           SDL_UpdateTexture(into.texture.get(), &corner, pixels_.data(), r.w * 4) == 0;
}

void MaskLayer::composeByBlits(MaskInteraction mode, const SDL_Rect& r, const SDL_Rect& group,
                               const PaintGroup& paintGroup,
                               const std::function<void()>& paintMasks) {
    // Outside masks the screen before the group shows through the masks; inside them, the screen
    // after it does, over the screen before.
    bool outside = mode == MaskInteraction::VisibleOutsideMask;
    SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
    SDL_Rect corner = atCorner(r);
    if (!fit(coverage_, SDL_TEXTUREACCESS_TARGET, r.w, r.h, false) || !save(before_, r)) {
        if (outside) paintGroup(group);
        return;
    }
    SDL_Texture* through = before_.texture.get();
    if (outside) {
        paintGroup(group);
    } else {
        paintGroup(r);
        if (!save(after_, r)) return;
        SDL_RenderSetClipRect(renderer_, &r);
        SDL_SetTextureBlendMode(before_.texture.get(), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, before_.texture.get(), &corner, &r);
        through = after_.texture.get();
    }
    beginLayer(coverage_, r);
    paintMasks();
    SDL_RenderSetClipRect(renderer_, &r);
    SDL_SetTextureBlendMode(through, SDL_BLENDMODE_ADD);
    SDL_RenderCopy(renderer_, through, &corner, &r);
    SDL_SetRenderTarget(renderer_, screen);
    SDL_RenderSetClipRect(renderer_, &r);
    SDL_SetTextureBlendMode(coverage_.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer_, coverage_.texture.get(), &corner, &r);
}

}  // namespace cake
