#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameRuntime.h"
#include "engine/services/Log.h"
#include "frontends/sdl/pictures/ImageLibrary.h"
#include "frontends/sdl/window/SdlPtr.h"
#include "support/TestGame.h"

namespace cake {
class OffscreenCanvas;
}

namespace cake::test {

// An assets folder for one test: the real art (each of its folders linked in), the real build
// settings, and pictures, sounds and scenes made by the test.
class ArtFolder {
  public:
    ArtFolder();
    void picture(const std::string& name, const std::string& svg) const;  // art/<name>.svg
    void sound(const std::string& name, const std::string& bytes) const;  // sounds/<name>.wav
    void scene(const std::string& name, const nlohmann::json& doc);       // next in build order
    AssetPaths assets() const;
    const std::filesystem::path& root() const { return root_; }

  private:
    TempDir dir_;
    std::filesystem::path root_;
    nlohmann::json catalogue_ = {{"scenes", nlohmann::json::array()}};
};

// An image library drawing for a 640x360 software screen at 96 pixels a unit, its pictures cached
// in `cacheFolder`.
struct CachedImages {
    CachedImages(const AssetPaths& assets, const std::filesystem::path& cacheFolder);
    SurfacePtr screen;
    RendererPtr renderer;
    MemoryLog log;
    ImageLibrary images;
    // Lets frames pass until what is being made ahead is done (or about a second has gone).
    void finishWarming();
};
// The picture cache's entries in `folder`.
std::vector<std::filesystem::path> cacheEntries(const std::filesystem::path& folder);

// Flat pictures for drawing tests: sizes in SVG units (100 = one world unit).
std::string solidSvg(int width, int height, const std::string& fill);
std::string halvesSvg(int width, int height, const std::string& left, const std::string& right);
std::string discSvg(int diameter, const std::string& fill);

// A game over `assets` with in-memory services; `audio` replaces the timed sound model.
using AudioFactory = std::function<std::unique_ptr<AudioOutput>(const Clock&, Log&)>;
struct LiveGame {
    std::unique_ptr<GameRuntime> runtime;
    MemoryLog* log = nullptr;
    Engine& engine() { return runtime->engine(); }
    Scene& scene() { return engine().scene(); }
    void frames(int n);
    void until(double t);
    std::string errors() const;  // every error line, one per line
};
LiveGame makeGame(const AssetPaths& assets, AudioFactory audio = {});

// An offscreen screen the size of the game's camera, drawing with `assets`.
std::unique_ptr<OffscreenCanvas> canvasFor(LiveGame& game, const AssetPaths& assets);

// A top-level object with a sprite, made in code.
SceneObject& addSprite(Scene& scene, const std::string& name, const std::string& image, Vec3 at,
                       int sortingOrder = 0);

// 0xRRGGBB of a surface's pixel, whatever its format; and its alpha.
Uint32 rgbAt(SDL_Surface* s, int x, int y);
Uint8 alphaAt(SDL_Surface* s, int x, int y);
// The largest difference of one colour channel.
int colourDistance(Uint32 a, Uint32 b);

}  // namespace cake::test
