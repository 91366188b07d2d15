/*
 * Gives SDL, SDL_ttf and SDL_mixer objects unique_ptr handles that share one stateless deleter,
 * the pointer's type picking the overload that frees it.
 */
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <memory>

namespace cake {

// RAII owning handles for SDL's C objects, so that an early return never leaks one.
struct SdlDeleter {
    // unique_ptr does not call its deleter for a null pointer.
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    // SDL_DestroyRenderer also frees the renderer's textures, so a TexturePtr must be let go
    // before its RendererPtr.
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, SdlDeleter>;
using MusicPtr = std::unique_ptr<Mix_Music, SdlDeleter>;

}  // namespace cake
