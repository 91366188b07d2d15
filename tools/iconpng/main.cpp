// iconpng: draws an SVG icon at a fixed pixel size into a PNG, through SDL2_image, the same
// loader the game's art goes through. Usage: iconpng IN.svg SIZE OUT.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: iconpng IN.svg SIZE OUT.png\n");
        return 64;
    }
    int size = std::atoi(argv[2]);
    if (size < 1 || size > 4096) {
        std::fprintf(stderr, "iconpng: a size from 1 to 4096\n");
        return 64;
    }
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* picture = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
    if (in) SDL_RWclose(in);
    if (!picture) {
        std::fprintf(stderr, "iconpng: %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    int status = IMG_SavePNG(picture, argv[3]) == 0 ? 0 : 1;
    if (status) std::fprintf(stderr, "iconpng: %s: %s\n", argv[3], IMG_GetError());
    SDL_FreeSurface(picture);
    IMG_Quit();
    return status;
}
