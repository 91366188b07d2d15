#include "platform/sdl/TurnCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sdl/RenderTargetScope.h"

namespace cake {

namespace {
int stepsFor(int iw, int ih) {
    // Steps of a 64th of a turn for small pictures, a twentieth of a degree for the rest.
    return std::max(iw, ih) <= TurnCache::kSmallSide ? 64 : 7200;
}
int stepOf(float angle, int steps) {
    float turn = std::fmod(angle, 360.0f);
    if (turn < 0) turn += 360;
    return static_cast<int>(std::lround(turn / 360.0f * static_cast<float>(steps))) % steps;
}
}  // namespace

bool TurnCache::plan(SDL_Texture* texture, const SDL_Rect& src, float w, float h, float angle) {
    int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
    if (iw <= 0 || ih <= 0 || std::max(iw, ih) <= kSmallSide) return true;
    int step = stepOf(angle, stepsFor(iw, ih));
    // At another angle than in the frame before: it is turning, and each of its angles would be
    // drawn once only. Props set out at many angles are judged by the first of them drawn; a
    // prop that stops turning is copied from its second frame at rest.
    Seen& s = seen_[{texture, src.x, src.y, src.w, src.h, iw, ih}];
    if (s.frame != frame_) {
        s.turning = s.frame + 1 == frame_ && s.step != step;
        s.step = step;
        s.frame = frame_;
    }
    return !s.turning;
}

bool TurnCache::draw(SDL_Texture* texture, const SDL_Rect& src, float w, float h, float angle,
                     SDL_FPoint pivot, SDL_FPoint pivotOffset, bool flipX, bool flipY,
                     SDL_Color tint, SDL_BlendMode blend) {
    int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
    if (iw <= 0 || ih <= 0) return true;
    int steps = stepsFor(iw, ih);
    int step = stepOf(angle, steps);
    int ox = static_cast<int>(std::lround(pivotOffset.x * 4));
    int oy = static_cast<int>(std::lround(pivotOffset.y * 4));
    Key key{texture, src.x, src.y, src.w,           src.h, iw,
            ih,      steps, step,  ox * 65536 + oy, flipX, flipY};
    auto it = turned_.find(key);
    Turned* t = it != turned_.end()
                    ? &it->second
                    : make(key, texture, src, iw, ih,
                           360.0f * static_cast<float>(step) / static_cast<float>(steps),
                           {static_cast<float>(ox) / 4, static_cast<float>(oy) / 4}, flipX, flipY);
    if (!t) return false;
    t->lastUsed = frame_;
    SDL_SetTextureColorMod(t->texture.get(), tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t->texture.get(), tint.a);
    SDL_SetTextureBlendMode(t->texture.get(),
                            blend == SDL_BLENDMODE_NONE ? SDL_BLENDMODE_BLEND : blend);
    SDL_Rect at{static_cast<int>(std::lround(pivot.x - t->pivotX)),
                static_cast<int>(std::lround(pivot.y - t->pivotY)), t->width, t->height};
    SDL_RenderCopy(renderer_, t->texture.get(), nullptr, &at);
    return true;
}

TurnCache::Turned* TurnCache::make(const Key& key, SDL_Texture* texture, const SDL_Rect& src, int w,
                                   int h, float angle, SDL_FPoint offset, bool flipX, bool flipY) {
    // The pivot, from the picture's top-left corner; the turned corners around it.
    float px = static_cast<float>(w) / 2 + offset.x, py = static_cast<float>(h) / 2 + offset.y;
    double a = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (auto [cx, cy] : {std::pair{0.0f, 0.0f},
                          {static_cast<float>(w), 0.0f},
                          {static_cast<float>(w), static_cast<float>(h)},
                          {0.0f, static_cast<float>(h)}}) {
        float dx = cx - px, dy = cy - py;
        float x = dx * c - dy * s, y = dx * s + dy * c;
        minX = first ? x : std::min(minX, x);
        maxX = first ? x : std::max(maxX, x);
        minY = first ? y : std::min(minY, y);
        maxY = first ? y : std::max(maxY, y);
        first = false;
    }
    // A pixel to spare each side for the smoothed edge.
    float left = std::floor(minX) - 1, top = std::floor(minY) - 1;
    int cw = static_cast<int>(std::ceil(maxX) - left) + 1;
    int ch = static_cast<int>(std::ceil(maxY) - top) + 1;
    size_t bytes = static_cast<size_t>(cw) * static_cast<size_t>(ch) * 4;
    if (bytes > kMostCopyBytes) return nullptr;
    TexturePtr copy(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, cw, ch));
    if (!copy) return nullptr;

    Uint8 r = 255, g = 255, b = 255, alpha = 255;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &alpha);
    SDL_GetTextureBlendMode(texture, &mode);

    {
        RenderTargetScope onCopy(renderer_, copy.get());
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        // The copy is laid down with blending later.
        copyAsItIs(texture);
        SDL_FRect dst{-left - px, -top - py, static_cast<float>(w), static_cast<float>(h)};
        SDL_FPoint pivot{px, py};
        int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(renderer_, texture, &src, &dst, angle, &pivot,
                          static_cast<SDL_RendererFlip>(flip));
    }
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, alpha);
    SDL_SetTextureBlendMode(texture, mode);

    Turned& t = turned_[key];
    t.texture = std::move(copy);
    t.width = cw;
    t.height = ch;
    t.pivotX = -left;
    t.pivotY = -top;
    t.bytes = bytes;
    t.lastUsed = frame_;
    bytes_ += bytes;
    if (bytes_ > kMostBytes) trim();
    auto it = turned_.find(key);
    return it == turned_.end() ? nullptr : &it->second;
}

void TurnCache::trim() {
    std::vector<std::pair<std::uint64_t, Key>> byAge;
    for (auto& [key, t] : turned_) byAge.push_back({t.lastUsed, key});
    std::sort(byAge.begin(), byAge.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Down to three quarters, so that trimming is not done again at the very next copy; what
    // this frame drew stays.
    for (auto& [used, key] : byAge) {
        if (bytes_ <= kMostBytes / 4 * 3 || used == frame_) break;
        auto it = turned_.find(key);
        bytes_ -= it->second.bytes;
        turned_.erase(it);
    }
}

void TurnCache::nextFrame() {
    ++frame_;
    if (frame_ % (kIdleFrames / 2) == 0) dropIdle();
}

void TurnCache::dropIdle() {
    for (auto it = turned_.begin(); it != turned_.end();) {
        if (it->second.lastUsed + kIdleFrames >= frame_) {
            ++it;
            continue;
        }
        bytes_ -= it->second.bytes;
        it = turned_.erase(it);
    }
    // A picture not drawn in the frame just before is judged afresh by `plan()` whether it is
    // remembered or not, so only what was seen lately is worth remembering.
    for (auto it = seen_.begin(); it != seen_.end();)
        it = it->second.frame + 1 < frame_ ? seen_.erase(it) : std::next(it);
}

void TurnCache::clear() {
    turned_.clear();
    seen_.clear();
    bytes_ = 0;
}

}  // namespace cake
