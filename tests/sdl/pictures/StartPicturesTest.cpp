#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "app/GameRuntime.h"
#include "frontends/sdl/pictures/PictureCache.h"
#include "frontends/sdl/pictures/ScenePictures.h"
#include "sdl/SdlTestSupport.h"
#include "support/RunGame.h"

using namespace cake;
using namespace cake::test;
namespace fs = std::filesystem;

namespace {

// The keys and pictures of what `scene` opens with on a screen of that size, drawn from SVG.
std::map<std::string, PictureRasteriser::Picture> opening(const std::string& scene, int width,
                                                          int height, const fs::path& scratch) {
    GameRuntime runtime{GameRuntime::Config(realAssets())};
    runtime.engine().mutableCamera().setScreenSize(width, height);
    EXPECT_TRUE(runtime.engine().begin(scene));
    // A cache of its own only to learn each picture's key; its entries are not what is compared.
    auto keys = std::make_shared<PictureCache>(scratch);
    auto prefetch = ScenePictures::prefetch(runtime.engine().scene(), realAssets(),
                                            runtime.engine().camera().scale(), keys);
    std::map<std::string, PictureRasteriser::Picture> out;
    prefetch.batch->collect(
        [&](size_t, PictureRasteriser::Picture& pic) { out[pic.cacheKey] = std::move(pic); }, true);
    return out;
}

std::set<std::string> entryKeys(const fs::path& folder) {
    std::set<std::string> keys;
    for (auto& file : cacheEntries(folder)) keys.insert(file.stem().string());
    return keys;
}

}  // namespace

// The tool ships exactly the pictures the first scene opens with at that size, pixel for pixel
// as the game draws them, and a read-only cache over them has each one; another size finds none.
TEST(StartPictures, ShipsWhatTheFirstSceneOpensWithAtThatSize) {
    TempDir dir;
    fs::create_directories(dir / "shipped");
    std::ofstream(dir / "shipped" / "README") << "not an entry";
    auto run = runProgram(STARTPICTURES_BINARY, {realAssets().root().string(), "Splash", "1280",
                                                 "720", (dir / "shipped").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto wanted = opening("Splash", 1280, 720, dir / "keys");
    ASSERT_FALSE(wanted.empty());
    std::set<std::string> wantedKeys;
    for (auto& [key, pic] : wanted) wantedKeys.insert(key);
    EXPECT_EQ(entryKeys(dir / "shipped"), wantedKeys);
    EXPECT_TRUE(fs::exists(dir / "shipped" / "README"));  // only entries are its own

    auto shipped = PictureCache::readOnly(dir / "shipped");
    for (auto& [key, pic] : wanted) {
        SCOPED_TRACE(key);
        auto entry = shipped->load(key);
        ASSERT_TRUE(entry);
        ASSERT_TRUE(pic.surface);
        EXPECT_EQ(entry->opaque, pic.opaque);
        for (int y = 0; y < pic.height; ++y)
            ASSERT_EQ(
                std::memcmp(
                    static_cast<const Uint8*>(entry->surface->pixels) + y * entry->surface->pitch,
                    static_cast<const Uint8*>(pic.surface->pixels) + y * pic.surface->pitch,
                    static_cast<size_t>(pic.width) * 4),
                0)
                << "row " << y;
    }
    for (auto& [key, pic] : opening("Splash", 2048, 1536, dir / "keys-large"))
        EXPECT_FALSE(shipped->has(key)) << key;

    // Made again, the folder holds this scene's entries only: nothing of an earlier size stays.
    auto again = runProgram(STARTPICTURES_BINARY, {realAssets().root().string(), "Splash", "1024",
                                                   "768", (dir / "shipped").string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    std::set<std::string> smallKeys;
    for (auto& [key, pic] : opening("Splash", 1024, 768, dir / "keys-small")) smallKeys.insert(key);
    EXPECT_EQ(entryKeys(dir / "shipped"), smallKeys);
}

// A scene that is not there is said so, and nothing is shipped for it.
TEST(StartPictures, RefusesWhatItCannotDraw) {
    TempDir dir;
    struct Case {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"NoSuchScene",
         {realAssets().root().string(), "NoSuchScene", "1280", "720", (dir / "a").string()}},
        {"ZeroWidth", {realAssets().root().string(), "Splash", "0", "720", (dir / "b").string()}},
        {"NotANumber",
         {realAssets().root().string(), "Splash", "wide", "720", (dir / "c").string()}},
        {"TooFewArguments", {realAssets().root().string(), "Splash"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = runProgram(STARTPICTURES_BINARY, c.args);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_FALSE(run.err.empty());
    }
    EXPECT_TRUE(cacheEntries(dir / "a").empty());
}
