#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/SdlPtr.h"
#include "platform/services/AssetPaths.h"

namespace cake {

class Log;

// The pictures of the current scene as textures, rasterised for the screen's pixel density.
// A scene's art is drawn when the scene arrives (all at once, on all cores); pictures a scene
// asks for later are drawn on first use. A picture that cannot be had is reported once, naming
// its file, and then simply not drawn.
class ImageLibrary {
public:
    struct Image {
        TexturePtr texture;
        int width = 0, height = 0;  // texture pixels that hold the picture
        float worldWidth = 0, worldHeight = 0;
        bool opaque = false;
        std::uint64_t lastUsed = 0;
    };

    ImageLibrary(SDL_Renderer* renderer, const AssetPaths& assets, Log& log);

    // Null when the picture is missing or broken.
    const Image* get(const std::string& name);
    bool exists(const std::string& name) const;

    // Keeps only `names` of what is cached, and draws those of them not yet cached.
    void prepareScene(const std::set<std::string>& names);
    // Pixels per world unit the pictures are drawn at. A change of more than a few percent
    // draws every cached picture again at the new density.
    void setPixelsPerUnit(float ppu);
    float pixelsPerUnit() const { return ppu_; }
    // Draws every cached picture again (the renderer lost its textures).
    void reload();

    void nextFrame() { ++frame_; }
    size_t size() const { return images_.size(); }
    const std::set<std::string>& failures() const { return failed_; }

private:
    void load(const std::vector<std::string>& names);

    SDL_Renderer* renderer_;
    AssetPaths assets_;
    Log& log_;
    int maxSide_ = 16384;
    float ppu_ = 96;
    std::uint64_t frame_ = 1;
    std::map<std::string, Image, std::less<>> images_;
    std::set<std::string> failed_;
};

}  // namespace cake
