// startpictures: draws at build time the pictures a scene opens with, at one screen size, into a
// picture cache folder that is shipped with the browser build. A page has one thread, and
// drawing the splash's art from SVG took most of the time before its first frame; with these the
// page reads the very pixels the desktop would draw.
// Usage: startpictures ASSETS SCENE WIDTH HEIGHT FOLDER
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameRuntime.h"
#include "frontends/sdl/pictures/PictureCache.h"
#include "frontends/sdl/pictures/ScenePictures.h"

namespace {

bool side(const char* text, int& out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end && out >= 1 && out <= 16384;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 0, height = 0;
    if (argc != 6 || !side(argv[3], width) || !side(argv[4], height)) {
        std::fprintf(stderr, "usage: startpictures ASSETS SCENE WIDTH HEIGHT FOLDER\n");
        return 64;
    }
    namespace fs = std::filesystem;
    const fs::path folder = argv[5];
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Only this scene's pictures at this size: an old entry would be shipped for nothing. Only
    // entries go, whatever else the folder holds.
    for (const auto& item : fs::directory_iterator(folder, ec))
        if (item.is_regular_file(ec) && item.path().extension() == ".pic") fs::remove(item, ec);
    cake::AssetPaths assets(argv[1], fs::path(argv[1]) / "no-generated-sounds");
    cake::GameRuntime runtime{cake::GameRuntime::Config(assets)};
    cake::Engine& engine = runtime.engine();
    // The camera the game starts with before its window is open, as the window will be.
    engine.mutableCamera().setScreenSize(width, height);
    if (!engine.begin(std::string(argv[2]))) {
        std::fprintf(stderr, "startpictures: %s\n",
                     engine.failure().value_or("the scene could not be loaded").c_str());
        return 1;
    }
    auto cache = std::make_shared<cake::PictureCache>(folder);
    if (!cache->refusal().empty()) {
        std::fprintf(stderr, "startpictures: %s %s\n", folder.c_str(), cache->refusal().c_str());
        return 1;
    }
    auto prefetch =
        cake::ScenePictures::prefetch(engine.scene(), assets, engine.camera().scale(), cache);
    int failed = 0;
    if (prefetch.batch)
        prefetch.batch->collect(
            [&](size_t i, cake::PictureRasteriser::Picture& pic) {
                if (pic.error.empty()) return;
                std::fprintf(stderr, "startpictures: %s: %s\n", prefetch.names[i].c_str(),
                             pic.error.c_str());
                ++failed;
            },
            true);
    return failed ? 1 : 0;
}
