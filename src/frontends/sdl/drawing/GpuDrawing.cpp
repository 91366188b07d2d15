/*
 * Turns each textured quad into four vertices and six indices, gathers them while texture, blend
 * mode and sampling stay the same, and sends each run to SDL in one call. add flushes the pending
 * run when one of the three changes, and flush draws with the state remembered for that run. The
 * target and clip that apply are those set when flush runs, so a caller must flush before changing
 * either.
 */
#include "frontends/sdl/drawing/GpuDrawing.h"

#include <cmath>
#include <utility>

namespace cake {

void GpuDrawing::add(SDL_Texture* texture, SDL_BlendMode blend, SDL_Color tint, const SDL_Rect& src,
                     const SDL_FRect& dst, float angle, SDL_FPoint pivot, bool flipX, bool flipY,
                     bool, bool) {
    if (!texture || src.w <= 0 || src.h <= 0) return;
    // A 64x64 source laid at (10, 20) in 64x64 is exact and sampled nearest; at (10.5, 20),
    // scaled, turned or flipped it is sampled linearly.
    bool exact = angle == 0 && !flipX && !flipY && dst.w == static_cast<float>(src.w) &&
                 dst.h == static_cast<float>(src.h) && dst.x == std::floor(dst.x) &&
                 dst.y == std::floor(dst.y);
    SDL_ScaleMode scale = exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    if (texture != texture_ || blend != blend_ || scale != scale_) {
        // Must come before the members change, since flush draws the old run with them.
        flush();
        texture_ = texture;
        blend_ = blend;
        scale_ = scale;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    if (tw <= 0 || th <= 0) return;
    // Texture coordinates are fractions of the full texture: x 32, width 32 in a texture 128 wide
    // gives 0.25 to 0.5.
    float u0 = static_cast<float>(src.x) / static_cast<float>(tw);
    float u1 = static_cast<float>(src.x + src.w) / static_cast<float>(tw);
    float v0 = static_cast<float>(src.y) / static_cast<float>(th);
    float v1 = static_cast<float>(src.y + src.h) / static_cast<float>(th);
    // Mirroring swaps only the texture coordinates; the corners stay where they are.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    const float corners[4][2] = {{0, 0}, {dst.w, 0}, {dst.w, dst.h}, {0, dst.h}};
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    float c = 1, s = 0;
    if (angle != 0) {
        double a = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
        c = static_cast<float>(std::cos(a));
        s = static_cast<float>(std::sin(a));
    }
    // `pivot` is relative to dst's corner. At 90 degrees c is 0 and s is 1, so a corner 10 to the
    // right of the pivot lands 10 below it.
    float px = dst.x + pivot.x, py = dst.y + pivot.y;
    int first = static_cast<int>(vertices_.size());
    for (int k = 0; k < 4; ++k) {
        SDL_Vertex v;
        if (angle == 0) {
            v.position = {dst.x + corners[k][0], dst.y + corners[k][1]};
        } else {
            // Clockwise on a screen whose y grows downwards.
            float dx = corners[k][0] - pivot.x, dy = corners[k][1] - pivot.y;
            v.position = {px + dx * c - dy * s, py + dx * s + dy * c};
        }
        v.color = tint;
        v.tex_coord = {uv[k][0], uv[k][1]};
        vertices_.push_back(v);
    }
    // Two triangles share the diagonal from corner 0 to corner 2; `first` shifts them past the
    // vertices already batched.
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + k);
    if (oneAtATime_) flush();
}

void GpuDrawing::flush() {
    if (vertices_.empty()) return;
    SDL_SetTextureBlendMode(texture_, blend_);
    SDL_ScaleMode was = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(texture_, &was) == 0 && was != scale_) {
        // The renderer applies a texture's sampling at once, to what it has queued as well:
        // what was drawn the other way goes out first.
        SDL_RenderFlush(renderer_);
        SDL_SetTextureScaleMode(texture_, scale_);
    }
    SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    ++calls_;
    vertices_.clear();
    indices_.clear();
}

bool GpuDrawing::presentsInStep() const {
    SDL_RendererInfo info;
    // A failed query counts as not in step.
    return SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
}

void GpuDrawing::discardOutput(SDL_Color colour) {
    // The clip stays off afterwards, so a caller that needs one sets it again.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, 255);
    SDL_RenderClear(renderer_);
}

}  // namespace cake
