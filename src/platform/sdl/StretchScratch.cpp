#include "platform/sdl/StretchScratch.h"

#include <algorithm>

namespace cake {

namespace {
// Grown by a quarter at least, so a picture zooming in makes a new scratch a few times, not at
// every few pixels it grows: making one costs as much as the copy.
int grown(int want, int had) {
    constexpr int step = 64;
    int v = std::max(want, had + had / 4);
    return (v + step - 1) / step * step;
}
}  // namespace

bool StretchScratch::wanted(const SDL_Rect& src, const SDL_Rect& dst, SDL_BlendMode blend,
                            SDL_Color tint) {
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return false;
    if (src.w == dst.w && src.h == dst.h) return false;
    bool white = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    return blend != SDL_BLENDMODE_NONE || !white;
}

bool StretchScratch::ready(int width, int height) {
    if (scratch_ && width <= width_ && height <= height_) return true;
    int w = width <= width_ ? width_ : grown(width, width_);
    int h = height <= height_ ? height_ : grown(height, height_);
    scratch_.reset();
    width_ = height_ = 0;
    scratch_.reset(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
    if (!scratch_) return false;
    width_ = w;
    height_ = h;
    return true;
}

bool StretchScratch::draw(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
                          SDL_BlendMode blend, SDL_Color tint) {
    Uint32 format = 0;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    // The stretch is a plain one only between textures of one format, and a smoothed one is the
    // stretch SDL makes on its way: a nearest one it samples another way.
    if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888 || SDL_GetTextureScaleMode(texture, &scale) != 0 ||
        scale != SDL_ScaleModeLinear || !ready(dst.w, dst.h))
        return false;
    lastUsed_ = frame_;

    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    bool clipped = SDL_RenderIsClipEnabled(renderer_);

    // Stretched as it is, its own alpha and all, over whatever the scratch held: every pixel of
    // `dst`'s size is written.
    SDL_SetRenderTarget(renderer_, scratch_.get());
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_Rect stretched{0, 0, dst.w, dst.h};
    SDL_RenderCopy(renderer_, texture, &src, &stretched);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_SetTextureBlendMode(texture, blend);

    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    SDL_SetTextureColorMod(scratch_.get(), tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(scratch_.get(), tint.a);
    SDL_SetTextureBlendMode(scratch_.get(), blend);
    SDL_RenderCopy(renderer_, scratch_.get(), &stretched, &dst);
    return true;
}

void StretchScratch::nextFrame() {
    ++frame_;
    if (frame_ - lastUsed_ > kIdleFrames) release();
}

void StretchScratch::release() {
    scratch_.reset();
    width_ = height_ = 0;
}

size_t StretchScratch::bytes() const {
    return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
}

}  // namespace cake
