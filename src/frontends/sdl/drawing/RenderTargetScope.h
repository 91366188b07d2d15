#pragma once

#include <SDL.h>

namespace cake {

// A scoped switch of the render target (RAII): drawing into a texture for a while, the renderer's
// target and clip as they were come back when the scope ends.
class RenderTargetScope {
  public:
    RenderTargetScope(SDL_Renderer* renderer, SDL_Texture* into)
        : renderer_(renderer),
          target_(SDL_GetRenderTarget(renderer)),
          clipped_(SDL_RenderIsClipEnabled(renderer)) {
        SDL_RenderGetClipRect(renderer, &clip_);
        SDL_SetRenderTarget(renderer, into);
    }
    ~RenderTargetScope() {
        SDL_SetRenderTarget(renderer_, target_);
        SDL_RenderSetClipRect(renderer_, clipped_ ? &clip_ : nullptr);
    }
    RenderTargetScope(const RenderTargetScope&) = delete;
    RenderTargetScope& operator=(const RenderTargetScope&) = delete;

  private:
    SDL_Renderer* renderer_;
    SDL_Texture* target_;
    SDL_Rect clip_{};
    bool clipped_;
};

// Sets `texture` to be copied as it is, its own alpha and all: no tint, no blending.
inline void copyAsItIs(SDL_Texture* texture) {
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
}

}  // namespace cake
