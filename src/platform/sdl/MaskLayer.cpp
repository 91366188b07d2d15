#include "platform/sdl/MaskLayer.h"

#include <algorithm>

namespace cake {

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

bool MaskLayer::ensureLayers(int width, int height) {
    if (coverage_ && width == width_ && height == height_) return true;
    reset();
    width_ = width;
    height_ = height;
    auto make = [&](SDL_TextureAccess access) {
        return TexturePtr(
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, access, width, height));
    };
    coverage_ = make(SDL_TEXTUREACCESS_TARGET);
    if (custom_) {
        group_ = make(SDL_TEXTUREACCESS_TARGET);
    } else {
        before_ = make(SDL_TEXTUREACCESS_STREAMING);
        after_ = make(SDL_TEXTUREACCESS_STREAMING);
    }
    bool ok = coverage_ && (custom_ ? static_cast<bool>(group_) : before_ && after_);
    if (!ok) reset();
    return ok;
}

void MaskLayer::beginLayer(SDL_Texture* layer, const SDL_Rect& r) {
    SDL_SetRenderTarget(renderer_, layer);
    SDL_RenderSetClipRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer_, &r);
}

void MaskLayer::compose(MaskInteraction mode, const SDL_Rect& groupArea, const SDL_Rect& maskArea,
                        const SDL_Rect& within, const PaintGroup& paintGroup,
                        const std::function<void()>& paintMasks) {
    bool outside = mode == MaskInteraction::VisibleOutsideMask;
    // What is done where is decided from the whole group; only the work is kept within.
    SDL_Rect group{}, cut{};
    if (!SDL_IntersectRect(&groupArea, &within, &group)) return;
    if (!SDL_IntersectRect(&groupArea, &maskArea, &cut)) {
        // No mask reaches the group: it is whole, or has nowhere to show.
        if (outside) paintGroup(group);
        return;
    }
    bool cutHere = SDL_IntersectRect(&cut, &within, &cut);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (!targets_ || !ensureLayers(w, h)) {
        // Without layers a mask cannot cut: show the sprite whole rather than lose it.
        if (outside) paintGroup(group);
        return;
    }
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    bool clipped = SDL_RenderIsClipEnabled(renderer_);
    // On the card the whole group goes through its layer; by blits only the part a mask touches
    // is laid back, the rest of the group is simply painted.
    if (custom_) {
        if (outside || cutHere) composeOnCard(mode, outside ? group : cut, paintGroup, paintMasks);
    } else if (cutHere) {
        composeByBlits(mode, cut, group, paintGroup, paintMasks);
    } else if (outside) {
        paintGroup(group);
    }
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
}

void MaskLayer::composeOnCard(MaskInteraction mode, const SDL_Rect& r, const PaintGroup& paintGroup,
                              const std::function<void()>& paintMasks) {
    SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
    beginLayer(coverage_.get(), r);
    paintMasks();
    beginLayer(group_.get(), r);
    paintGroup(r);
    SDL_RenderSetClipRect(renderer_, &r);
    SDL_SetTextureBlendMode(coverage_.get(),
                            mode == MaskInteraction::VisibleOutsideMask ? erase_ : keep_);
    SDL_RenderCopy(renderer_, coverage_.get(), &r, &r);
    SDL_SetRenderTarget(renderer_, screen);
    SDL_RenderSetClipRect(renderer_, &r);
    SDL_SetTextureBlendMode(group_.get(), over_);
    SDL_RenderCopy(renderer_, group_.get(), &r, &r);
}

bool MaskLayer::save(SDL_Texture* into, const SDL_Rect& r) {
    pixels_.resize(static_cast<size_t>(r.w) * static_cast<size_t>(r.h));
    return SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), r.w * 4) ==
               0 &&
           SDL_UpdateTexture(into, &r, pixels_.data(), r.w * 4) == 0;
}

void MaskLayer::composeByBlits(MaskInteraction mode, const SDL_Rect& r, const SDL_Rect& group,
                               const PaintGroup& paintGroup,
                               const std::function<void()>& paintMasks) {
    // Outside masks the screen before the group shows through the masks; inside them, the screen
    // after it does, over the screen before.
    bool outside = mode == MaskInteraction::VisibleOutsideMask;
    SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
    if (!save(before_.get(), r)) {
        if (outside) paintGroup(group);
        return;
    }
    SDL_Texture* through = before_.get();
    if (outside) {
        paintGroup(group);
    } else {
        paintGroup(r);
        if (!save(after_.get(), r)) return;
        SDL_RenderSetClipRect(renderer_, &r);
        SDL_SetTextureBlendMode(before_.get(), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, before_.get(), &r, &r);
        through = after_.get();
    }
    beginLayer(coverage_.get(), r);
    paintMasks();
    SDL_RenderSetClipRect(renderer_, &r);
    SDL_SetTextureBlendMode(through, SDL_BLENDMODE_ADD);
    SDL_RenderCopy(renderer_, through, &r, &r);
    SDL_SetRenderTarget(renderer_, screen);
    SDL_RenderSetClipRect(renderer_, &r);
    SDL_SetTextureBlendMode(coverage_.get(), SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer_, coverage_.get(), &r, &r);
}

}  // namespace cake
