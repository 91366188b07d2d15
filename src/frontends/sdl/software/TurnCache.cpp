#include "frontends/sdl/software/TurnCache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "frontends/sdl/drawing/RenderTargetScope.h"

namespace cake {

namespace {
int stepsFor(int iw, int ih) {
    // Steps of a 64th of a turn for small pictures, a twentieth of a degree for the rest.
    return std::max(iw, ih) <= TurnCache::kSmallSide ? 64 : 7200;
}
// The bands a turned copy is laid down in: the copy's rows in up to kMostBands slabs, each as
// wide as the turned picture's corners (`corners`, in the copy's pixels, in order round it) reach
// in it, with `kMargin` pixels to spare for the smoothed edge. A short copy is one band.
constexpr int kMostBands = 12;
constexpr int kLeastBandRows = 8;
constexpr float kMargin = 2;
std::vector<SDL_Rect> bandsOf(const std::array<SDL_FPoint, 4>& corners, int width, int height) {
    int count = std::min(kMostBands, height / kLeastBandRows);
    std::vector<SDL_Rect> bands;
    if (count < 2) return bands;
    for (int b = 0; b < count; ++b) {
        int top = height * b / count, bottom = height * (b + 1) / count;
        float y0 = static_cast<float>(top) - kMargin, y1 = static_cast<float>(bottom) + kMargin;
        float least = static_cast<float>(width), most = 0;
        for (size_t i = 0; i < corners.size(); ++i) {
            SDL_FPoint p = corners[i], q = corners[(i + 1) % corners.size()];
            if (p.y > q.y) std::swap(p, q);
            if (q.y < y0 || p.y > y1) continue;
            // The part of the edge inside the slab reaches as far as its two ends.
            float xa = p.x, xb = q.x;
            if (q.y > p.y) {
                float slope = (q.x - p.x) / (q.y - p.y);
                xa = p.x + slope * (std::max(p.y, y0) - p.y);
                xb = p.x + slope * (std::min(q.y, y1) - p.y);
            }
            least = std::min({least, xa, xb});
            most = std::max({most, xa, xb});
        }
        int left = std::max(0, static_cast<int>(std::floor(least - kMargin)));
        int right = std::min(width, static_cast<int>(std::ceil(most + kMargin)));
        if (right > left) bands.push_back({left, top, right - left, bottom - top});
    }
    return bands;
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
    // Where a copy is transparent, blending changes nothing: only there may its corners be left
    // out (adding or modulating colours would touch them too).
    if (t->bands.empty() || (blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_NONE)) {
        SDL_RenderCopy(renderer_, t->texture.get(), nullptr, &at);
        return true;
    }
    for (const SDL_Rect& band : t->bands) {
        SDL_Rect to{at.x + band.x, at.y + band.y, band.w, band.h};
        SDL_RenderCopy(renderer_, t->texture.get(), &band, &to);
    }
    return true;
}

TurnCache::Turned* TurnCache::make(const Key& key, SDL_Texture* texture, const SDL_Rect& src, int w,
                                   int h, float angle, SDL_FPoint offset, bool flipX, bool flipY) {
    // The pivot, from the picture's top-left corner; the turned corners around it.
    float px = static_cast<float>(w) / 2 + offset.x, py = static_cast<float>(h) / 2 + offset.y;
    double a = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::array<SDL_FPoint, 4> corners{};
    size_t n = 0;
    for (auto [cx, cy] : {std::pair{0.0f, 0.0f},
                          {static_cast<float>(w), 0.0f},
                          {static_cast<float>(w), static_cast<float>(h)},
                          {0.0f, static_cast<float>(h)}}) {
        float dx = cx - px, dy = cy - py;
        float x = dx * c - dy * s, y = dx * s + dy * c;
        minX = n == 0 ? x : std::min(minX, x);
        maxX = n == 0 ? x : std::max(maxX, x);
        minY = n == 0 ? y : std::min(minY, y);
        maxY = n == 0 ? y : std::max(maxY, y);
        corners[n++] = {x, y};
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
    // Sparks and crumbs stay one rectangle: for them each band would cost more than it saves.
    if (inBands_ && std::max(w, h) > kSmallSide) {
        for (SDL_FPoint& p : corners) p = {p.x - left, p.y - top};
        t.bands = bandsOf(corners, cw, ch);
    }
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
