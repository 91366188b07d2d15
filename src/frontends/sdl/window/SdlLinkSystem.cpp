/*
 * Passes a link to SDL_OpenURL and logs SDL's reason if that call fails.
 */
#include "frontends/sdl/window/SdlLinkSystem.h"

#include <SDL.h>

#include "engine/services/Log.h"

namespace cake {

void SdlLinkSystem::open(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) log_.error("could not open " + url + ": " + SDL_GetError());
}

}  // namespace cake
