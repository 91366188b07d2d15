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
    if (group_ && width == width_ && height == height_) return true;
    width_ = width;
    height_ = height;
    group_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   width, height));
    coverage_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      width, height));
    result_.reset();
    if (!custom_ && group_)
        result_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, width, height));
    bool ok = group_ && coverage_ && (custom_ || result_);
    if (!ok) group_.reset();
    return ok;
}

void MaskLayer::beginLayer(SDL_Texture* layer) {
    SDL_SetRenderTarget(renderer_, layer);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
}

void MaskLayer::compose(MaskInteraction mode, const SDL_Rect& area,
                        const std::function<void()>& paintGroup,
                        const std::function<void()>& paintMasks) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (!targets_ || !ensureLayers(w, h)) {
        // Without layers a mask cannot cut: show the sprite whole rather than lose it.
        if (mode == MaskInteraction::VisibleOutsideMask) paintGroup();
        return;
    }
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    bool clipped = SDL_RenderIsClipEnabled(renderer_);
    if (custom_)
        composeOnCard(mode, paintGroup, paintMasks);
    else
        composeByHand(mode, area, paintGroup, paintMasks);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
}

void MaskLayer::composeOnCard(MaskInteraction mode, const std::function<void()>& paintGroup,
                              const std::function<void()>& paintMasks) {
    SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
    beginLayer(coverage_.get());
    paintMasks();
    beginLayer(group_.get());
    paintGroup();
    // The group may have left a scroll view's clip behind; the cut must reach the whole layer.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetTextureBlendMode(coverage_.get(),
                            mode == MaskInteraction::VisibleOutsideMask ? erase_ : keep_);
    SDL_RenderCopy(renderer_, coverage_.get(), nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, screen);
    SDL_SetTextureBlendMode(group_.get(), over_);
    SDL_RenderCopy(renderer_, group_.get(), nullptr, nullptr);
}

void MaskLayer::composeByHand(MaskInteraction mode, const SDL_Rect& area,
                              const std::function<void()>& paintGroup,
                              const std::function<void()>& paintMasks) {
    SDL_Rect r;
    SDL_Rect whole{0, 0, width_, height_};
    if (!SDL_IntersectRect(&area, &whole, &r)) return;
    size_t n = static_cast<size_t>(r.w) * r.h;
    coveragePixels_.resize(n);
    groupPixels_.resize(n);
    SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
    beginLayer(coverage_.get());
    paintMasks();
    SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, coveragePixels_.data(), r.w * 4);
    beginLayer(group_.get());
    paintGroup();
    SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, groupPixels_.data(), r.w * 4);
    SDL_SetRenderTarget(renderer_, screen);

    bool outside = mode == MaskInteraction::VisibleOutsideMask;
    for (size_t i = 0; i < n; ++i) {
        Uint32 p = groupPixels_[i];
        Uint32 a = p >> 24;
        if (a == 0) continue;
        Uint32 m = coveragePixels_[i] >> 24;
        Uint32 keep = outside ? 255 - m : m;
        // The layer's colour is premultiplied; the screen wants it straight.
        Uint32 red = std::min<Uint32>(255, (((p >> 16) & 0xff) * 255 + a / 2) / a);
        Uint32 green = std::min<Uint32>(255, (((p >> 8) & 0xff) * 255 + a / 2) / a);
        Uint32 blue = std::min<Uint32>(255, ((p & 0xff) * 255 + a / 2) / a);
        Uint32 alpha = (a * keep + 127) / 255;
        groupPixels_[i] = (alpha << 24) | (red << 16) | (green << 8) | blue;
    }
    SDL_Rect layerArea{0, 0, r.w, r.h};
    SDL_UpdateTexture(result_.get(), &layerArea, groupPixels_.data(), r.w * 4);
    SDL_SetTextureBlendMode(result_.get(), SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer_, result_.get(), &layerArea, &r);
}

}  // namespace cake
