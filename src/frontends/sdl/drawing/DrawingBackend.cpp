/*
 * Picks the drawing backend by the name the renderer reports: "software" gets SoftwareDrawing,
 * along with the screen surface, while another name or a failed query gets GpuDrawing.
 */
#include "frontends/sdl/drawing/DrawingBackend.h"

#include <string_view>

#include "frontends/sdl/drawing/GpuDrawing.h"
#include "frontends/sdl/software/SoftwareDrawing.h"

namespace cake {

std::unique_ptr<DrawingBackend> DrawingBackend::choose(SDL_Renderer* renderer,
                                                       SDL_Surface* screen) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && std::string_view(info.name) == "software")
        return std::make_unique<SoftwareDrawing>(renderer, screen);
    return std::make_unique<GpuDrawing>(renderer);
}

}  // namespace cake
