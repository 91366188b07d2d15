/*
 * Sets up what a drawing test needs and reads back what it drew. An ArtFolder holds the pictures,
 * sounds and scenes a test writes, and its assets() feed makeGame, canvasFor and CachedImages. A
 * LiveGame moves on only when the test steps its engine through frames() or until(). The runtime
 * is given the log, while LiveGame keeps a plain pointer to it for errors() and canvasFor().
 */
#include "sdl/SdlTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/render/SpriteRenderer.h"
#include "frontends/headless/HeadlessRunner.h"
#include "frontends/sdl/pictures/PictureCache.h"
#include "frontends/sdl/window/OffscreenCanvas.h"

namespace cake::test {

namespace fs = std::filesystem;

ArtFolder::ArtFolder() {
    root_ = dir_.path() / "assets";
    fs::create_directories(root_ / "scenes");
    // A real folder, unlike the linked ones beside it, so pictures named test/... stay in the
    // temporary folder. Writing under a linked folder's name would reach the real art. The real
    // art can have no folder called test, since linking it here would throw.
    fs::create_directories(root_ / "art" / "test");
    fs::create_directories(root_ / "sounds");
    fs::path real = CAKEDAY_ASSET_DIR;
    for (auto& entry : fs::directory_iterator(real / "art"))
        if (entry.is_directory())
            fs::create_directory_symlink(entry.path(), root_ / "art" / entry.path().filename());
    fs::copy_file(real / "build.json", root_ / "build.json");
    // Written with an empty scene list, so the catalogue exists even if the test adds no scene.
    std::ofstream(root_ / "scenes" / "catalogue.json") << catalogue_.dump(2);
}

void ArtFolder::picture(const std::string& name, const std::string& svg) const {
    fs::create_directories((root_ / "art" / name).parent_path());
    std::ofstream(root_ / "art" / (name + ".svg"), std::ios::binary) << svg;
}

void ArtFolder::sound(const std::string& name, const std::string& bytes) const {
    std::ofstream(root_ / "sounds" / (name + ".wav"), std::ios::binary) << bytes;
}

// Rewrites the whole catalogue on each call, so call order is scene order. Using a name twice
// replaces its file but lists it twice.
void ArtFolder::scene(const std::string& name, const nlohmann::json& doc) {
    std::ofstream(root_ / "scenes" / (name + ".json")) << doc.dump(2);
    catalogue_["scenes"].push_back({{"name", name}, {"file", name + ".json"}});
    std::ofstream(root_ / "scenes" / "catalogue.json") << catalogue_.dump(2);
}

AssetPaths ArtFolder::assets() const {
    return AssetPaths(root_, CAKEDAY_GEN_DIR);
}

std::string solidSvg(int width, int height, const std::string& fill) {
    std::string w = std::to_string(width), h = std::to_string(height);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\"><rect x=\"0\" y=\"0\" width=\"" + w +
           "\" height=\"" + h + "\" fill=\"" + fill + "\"/></svg>";
}

// The half is a whole number: a width of 5 gives two halves of 2 and leaves the last unit clear,
// so use even widths.
std::string halvesSvg(int width, int height, const std::string& left, const std::string& right) {
    std::string w = std::to_string(width), h = std::to_string(height),
                half = std::to_string(width / 2);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\"><rect x=\"0\" y=\"0\" width=\"" + half +
           "\" height=\"" + h + "\" fill=\"" + left + "\"/><rect x=\"" + half +
           "\" y=\"0\" width=\"" + half + "\" height=\"" + h + "\" fill=\"" + right + "\"/></svg>";
}

std::string discSvg(int diameter, const std::string& fill) {
    std::string d = std::to_string(diameter), r = std::to_string(diameter / 2);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + d + "\" height=\"" + d +
           "\" viewBox=\"0 0 " + d + " " + d + "\"><circle cx=\"" + r + "\" cy=\"" + r + "\" r=\"" +
           r + "\" fill=\"" + fill + "\"/></svg>";
}

void LiveGame::frames(int n) {
    for (int i = 0; i < n; ++i) engine().step(HeadlessRunner::kStep);
}

// Takes no step if `t` has already been reached.
void LiveGame::until(double t) {
    while (!runtime->clock().reached(t)) engine().step(HeadlessRunner::kStep);
}

std::string LiveGame::errors() const {
    std::string out;
    for (auto& line : log->texts(Log::Level::Error)) out += line + "\n";
    return out;
}

LiveGame makeGame(const AssetPaths& assets, AudioFactory audio) {
    GameRuntime::Config config(assets);
    auto log = std::make_unique<MemoryLog>();
    LiveGame game;
    // Taken before the move below empties `log`; the log itself stays where it is, so the pointer
    // still holds.
    game.log = log.get();
    config.log = std::move(log);
    config.seed = 1;
    if (audio)
        config.audio = [audio, log = game.log](const Clock& clock) { return audio(clock, *log); };
    game.runtime = std::make_unique<GameRuntime>(std::move(config));
    return game;
}

SceneObject& addSprite(Scene& scene, const std::string& name, const std::string& image, Vec3 at,
                       int sortingOrder) {
    auto object = std::make_unique<SceneObject>(name);
    object->setLocalPosition(at);
    auto& sprite = object->add<SpriteRenderer>();
    sprite.image = image;
    sprite.sortingOrder = sortingOrder;
    // The scene takes the object over, so the reference returned is good only while the scene
    // keeps it.
    return scene.addRoot(std::move(object));
}

namespace {
// A point off the surface gives clear black, so rgbAt and alphaAt both return 0 there.
SDL_Color pixelAt(SDL_Surface* s, int x, int y) {
    SDL_Color c{0, 0, 0, 0};
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return c;
    Uint32 pixel = 0;
    const Uint8* p =
        static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    // Copies just the bytes one pixel has, so narrower formats don't read into the next pixel and
    // the rest stays zero.
    std::memcpy(&pixel, p, s->format->BytesPerPixel);
    SDL_GetRGBA(pixel, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}
}  // namespace

Uint32 rgbAt(SDL_Surface* s, int x, int y) {
    SDL_Color c = pixelAt(s, x, y);
    return (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b;
}

// A format without alpha gives 255 for a point on the surface.
Uint8 alphaAt(SDL_Surface* s, int x, int y) {
    return pixelAt(s, x, y).a;
}

// For 0x102030 and 0x152010 the channels differ by 32, 0 and 5, so the result is 32. The casts to
// int come before the subtraction, which would otherwise wrap below zero.
int colourDistance(Uint32 a, Uint32 b) {
    int d = 0;
    for (int shift : {0, 8, 16})
        d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                 static_cast<int>((b >> shift) & 0xff)));
    return d;
}

// A failure is recorded but doesn't stop the test, and null comes back, so check the result before
// drawing.
std::unique_ptr<OffscreenCanvas> canvasFor(LiveGame& game, const AssetPaths& assets) {
    const Camera& c = game.engine().camera();
    std::string error;
    auto canvas =
        OffscreenCanvas::create(c.screenWidth(), c.screenHeight(), assets, *game.log, {}, error);
    EXPECT_TRUE(canvas) << error;
    return canvas;
}

// Relies on the order of the fields: the images need the renderer and log built before them, and
// the renderer needs the screen.
CachedImages::CachedImages(const AssetPaths& assets, const fs::path& cacheFolder)
    : screen(SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_ARGB8888)),
      renderer(screen ? SDL_CreateSoftwareRenderer(screen.get()) : nullptr),
      images(renderer.get(), assets, log) {
    images.setCache(std::make_shared<PictureCache>(cacheFolder));
    images.setPixelsPerUnit(96);
}

// Gives up silently after 1000 passes, so a test that depends on the work being done should check
// images.warming() afterwards.
void CachedImages::finishWarming() {
    for (int i = 0; i < 1000 && images.warming(); ++i) {
        images.nextFrame();
        SDL_Delay(1);
    }
}

// Looks in this folder alone, not below it, and in no set order; a missing folder throws.
std::vector<fs::path> cacheEntries(const fs::path& folder) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".pic") out.push_back(e.path());
    return out;
}

}  // namespace cake::test
