#include "frontends/sdl/software/StretchScratch.h"

#include <algorithm>
#include <new>

#include "frontends/sdl/drawing/RenderTargetScope.h"
#include "frontends/sdl/software/LinearStretch.h"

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
                          SDL_BlendMode blend, SDL_Color tint, bool lasting) {
    Uint32 format = 0;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    // The stretch is a plain one only between textures of one format, and a smoothed one is the
    // stretch SDL makes on its way: a nearest one it samples another way.
    if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888 || SDL_GetTextureScaleMode(texture, &scale) != 0 ||
        scale != SDL_ScaleModeLinear)
        return false;
    if (lasting && drawInBands(texture, src, dst, blend, tint)) {
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, tint.a);
        SDL_SetTextureBlendMode(texture, blend);
        return true;
    }
    if (!ready(dst.w, dst.h)) return false;
    lastUsed_ = frame_;

    // Stretched as it is, its own alpha and all, over whatever the scratch held: every pixel of
    // `dst`'s size is written.
    SDL_Rect stretched{0, 0, dst.w, dst.h};
    {
        RenderTargetScope onScratch(renderer_, scratch_.get());
        copyAsItIs(texture);
        SDL_RenderCopy(renderer_, texture, &src, &stretched);
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, tint.a);
        SDL_SetTextureBlendMode(texture, blend);
    }
    SDL_SetTextureColorMod(scratch_.get(), tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(scratch_.get(), tint.a);
    SDL_SetTextureBlendMode(scratch_.get(), blend);
    SDL_RenderCopy(renderer_, scratch_.get(), &stretched, &dst);
    return true;
}

SDL_Surface* StretchScratch::screen() const {
    if (screen_) return screen_;
    // The software renderer of a window paints into the window's own surface.
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

bool StretchScratch::drawInBands(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
                                 SDL_BlendMode blend, SDL_Color tint) {
    if (SDL_GetRenderTarget(renderer_) || !LinearStretch::fits(src.w, src.h, dst.w, dst.h))
        return false;
    SDL_Surface* onto = screen();
    if (!onto || SDL_MUSTLOCK(onto) || onto->format->BytesPerPixel != 4 ||
        SDL_ISPIXELFORMAT_INDEXED(onto->format->format))
        return false;
    // Where the renderer would put it: only onto the whole output, unscaled.
    SDL_Rect view{};
    float sx = 0, sy = 0;
    int ow = 0, oh = 0;
    SDL_RenderGetViewport(renderer_, &view);
    SDL_RenderGetScale(renderer_, &sx, &sy);
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow != onto->w || oh != onto->h ||
        view.x != 0 || view.y != 0 || view.w != ow || view.h != oh || sx != 1 || sy != 1)
        return false;
    SDL_Rect shown{0, 0, ow, oh};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer_, &clip);
        if (!SDL_IntersectRect(&shown, &clip, &shown)) return false;
    }
    SDL_Rect visible{};
    if (!SDL_IntersectRect(&dst, &shown, &visible) ||
        static_cast<long>(visible.w) * visible.h < kBandedPixels ||
        !LinearStretch::matchesRenderer())
        return false;
    // A picture the renderer lets us read in place (a streaming texture on the software
    // renderer: its own pixels, no copy) is read there; any other is read back once and kept.
    const Uint32* pixels = nullptr;
    int pitch = src.w * 4;
    void* inPlace = nullptr;
    int access = SDL_TEXTUREACCESS_STATIC;
    SDL_QueryTexture(texture, nullptr, &access, nullptr, nullptr);
    if (access == SDL_TEXTUREACCESS_STREAMING &&
        SDL_LockTexture(texture, &src, &inPlace, &pitch) == 0) {
        pixels = static_cast<const Uint32*>(inPlace);
    } else {
        inPlace = nullptr;
        pitch = src.w * 4;
        pixels = picturePixels(texture, src);
    }
    struct Unlock {
        SDL_Texture* texture;
        ~Unlock() {
            if (texture) SDL_UnlockTexture(texture);
        }
    } unlock{inPlace ? texture : nullptr};
    if (!pixels) return false;

    if (!workers_) {
        // The background's picture threads want the other cores, and the drawing thread waits
        // for a helper they push aside halfway through a band: measured on two cores, the
        // drawing thread alone did better than with one helper, and on four two helpers held
        // steadier than three.
        int cores = BandWorkers::usableCores();
        int helpers = cores <= 2 ? 0 : std::min(cores / 2, kMostHelpers);
        workers_ = std::make_unique<BandWorkers>(helpers);
    }
    int bands = (visible.h + kBandRows - 1) / kBandRows;
    // Any helper may take a band, however few there are.
    int lanes = workers_->lanes();
    if (static_cast<int>(lanes_.size()) < lanes) lanes_.resize(static_cast<size_t>(lanes));
    // Each lane blits through surfaces of its own (a surface's blit state is not to be shared
    // between threads); the one over the rows goes first, as it holds the one over the screen.
    struct Lane {
        SurfacePtr screen, rows;
    };
    std::vector<Lane> heads(static_cast<size_t>(lanes));
    for (int i = 0; i < lanes; ++i) {
        std::vector<Uint32>& rows = lanes_[static_cast<size_t>(i)];
        size_t want = static_cast<size_t>(kBandRows) * static_cast<size_t>(visible.w);
        if (rows.size() < want) rows.resize(want);
        Lane& lane = heads[static_cast<size_t>(i)];
        lane.screen.reset(SDL_CreateRGBSurfaceWithFormatFrom(onto->pixels, onto->w, onto->h, 32,
                                                             onto->pitch, onto->format->format));
        lane.rows.reset(SDL_CreateRGBSurfaceWithFormatFrom(
            rows.data(), visible.w, kBandRows, 32, visible.w * 4, SDL_PIXELFORMAT_ARGB8888));
        if (!lane.screen || !lane.rows) return false;
        SDL_SetSurfaceBlendMode(lane.rows.get(), blend);
        SDL_SetSurfaceColorMod(lane.rows.get(), tint.r, tint.g, tint.b);
        SDL_SetSurfaceAlphaMod(lane.rows.get(), tint.a);
    }
    // What was asked before lies under this copy.
    SDL_RenderFlush(renderer_);
    LinearStretch stretch(src.w, src.h, dst.w, dst.h);
    workers_->run(bands, [&](int band, int lane) {
        int y0 = visible.y + band * kBandRows;
        int y1 = std::min(y0 + kBandRows, visible.y + visible.h);
        Lane& to = heads[static_cast<size_t>(lane)];
        stretch.rows(pixels, pitch, visible.x - dst.x, visible.x + visible.w - dst.x, y0 - dst.y,
                     y1 - dst.y, static_cast<Uint32*>(to.rows->pixels), visible.w * 4);
        SDL_Rect from{0, 0, visible.w, y1 - y0}, at{visible.x, y0, visible.w, y1 - y0};
        SDL_BlitSurface(to.rows.get(), &from, to.screen.get(), &at);
    });
    for (Lane& lane : heads) {
        lane.rows.reset();
        lane.screen.reset();
    }
    ++banded_;
    lastUsed_ = frame_;
    return true;
}

const Uint32* StretchScratch::picturePixels(SDL_Texture* texture, const SDL_Rect& src) {
    PictureKey key{texture, src.x, src.y, src.w, src.h};
    if (auto it = pictures_.find(key); it != pictures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.pixels.data();
    }
    size_t bytes = static_cast<size_t>(src.w) * static_cast<size_t>(src.h) * 4;
    if (bytes > kMostPictureBytes) return nullptr;
    while (pictureBytes_ + bytes > kMostPictureBytes) {
        auto oldest = pictures_.end();
        for (auto it = pictures_.begin(); it != pictures_.end(); ++it)
            if (it->second.lastUsed != frame_ &&
                (oldest == pictures_.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        if (oldest == pictures_.end()) return nullptr;
        pictureBytes_ -= oldest->second.pixels.size() * 4;
        pictures_.erase(oldest);
    }
    Picture picture;
    try {
        picture.pixels.resize(bytes / 4);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!readBack(texture, src, picture.pixels.data())) return nullptr;
    picture.lastUsed = frame_;
    pictureBytes_ += bytes;
    return pictures_.emplace(key, std::move(picture)).first->second.pixels.data();
}

bool StretchScratch::readBack(SDL_Texture* texture, const SDL_Rect& src, Uint32* into) {
    // A texture gives its pixels only by being drawn: through a strip of a few rows at a time,
    // copied as it is, its own alpha and all.
    constexpr int kStripRows = 64;
    int rows = std::min(src.h, kStripRows);
    TexturePtr strip(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET, src.w, rows));
    if (!strip) return false;
    RenderTargetScope onStrip(renderer_, strip.get());
    copyAsItIs(texture);
    bool read = true;
    for (int y = 0; read && y < src.h; y += rows) {
        int h = std::min(rows, src.h - y);
        SDL_Rect from{src.x, src.y + y, src.w, h}, to{0, 0, src.w, h};
        read = SDL_RenderCopy(renderer_, texture, &from, &to) == 0 &&
               SDL_RenderReadPixels(renderer_, &to, SDL_PIXELFORMAT_ARGB8888,
                                    into + static_cast<size_t>(y) * static_cast<size_t>(src.w),
                                    src.w * 4) == 0;
    }
    return read;
}

void StretchScratch::nextFrame() {
    ++frame_;
    if (frame_ - lastUsed_ > kIdleFrames) release();
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (frame_ - it->second.lastUsed <= kIdleFrames) {
            ++it;
            continue;
        }
        pictureBytes_ -= it->second.pixels.size() * 4;
        it = pictures_.erase(it);
    }
}

void StretchScratch::release() {
    scratch_.reset();
    width_ = height_ = 0;
    pictures_.clear();
    pictureBytes_ = 0;
    lanes_.clear();
}

size_t StretchScratch::bytes() const {
    size_t lanes = 0;
    for (const auto& rows : lanes_) lanes += rows.size() * 4;
    return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4 + pictureBytes_ + lanes;
}

}  // namespace cake
