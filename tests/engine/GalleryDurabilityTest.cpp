#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <random>

#include "engine/services/GalleryStore.h"
#include "engine/services/PngCheck.h"
#include "support/KillWhileSaving.h"
#include "support/PngBytes.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;
namespace fs = std::filesystem;

// A tablet may kill the game at any moment, while a picture is being saved or its oldest ones
// removed: whatever the moment, the folder then holds whole pictures of the gallery's own and,
// once it is opened again, nothing else; and none that was kept before is lost out of turn.
TEST(GalleryDurability, AKillAtAnyMomentOfSavingLeavesOnlyWholePictures) {
    TempDir dir;
    fs::path folder = dir / "gallery";
    const unsigned seed = 20270102;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    // Several disk blocks, so that a kill can fall between two of them; small enough that
    // checking every picture after every kill stays cheap under the sanitizers.
    const std::uint32_t width = 64, height = 40;
    const std::uintmax_t pictureBytes = pngBytes(width, height).size();
    int newest = 0;
    for (int kill = 0; kill < 200; ++kill) {
        auto run = killWhileSaving(
            [&]() -> Saver {
                auto store = std::make_shared<GalleryStore>(folder);
                return [store, width, height](int n) {
                    std::string why;
                    auto bytes = pngBytes(width, height, static_cast<std::uint32_t>(n));
                    return store->save(bytes, why).has_value();
                };
            },
            std::chrono::microseconds(delayUs(random)));
        ASSERT_TRUE(run.started) << "the saving process stopped by itself";
        ASSERT_TRUE(run.killed) << "the saving process stopped by itself (seed " << seed << ")";

        GalleryStore store(folder);
        auto pictures = store.list();
        ASSERT_FALSE(pictures.empty()) << "kill " << kill;
        ASSERT_LE(pictures.size(), GalleryStore::kMostPictures) << "kill " << kill;
        ASSERT_GT(pictures.front().number, newest) << "kill " << kill << ": a save went missing";
        newest = pictures.front().number;
        std::size_t files = 0;
        for (auto& e : fs::directory_iterator(folder)) {
            std::string name = e.path().filename().string();
            if (name == ".lock") continue;
            ASSERT_TRUE(GalleryStore::pictureNumber(name))
                << "kill " << kill << " (seed " << seed << ") left " << name;
            ASSERT_TRUE(e.is_regular_file()) << name;
            ASSERT_EQ(e.file_size(), pictureBytes) << "kill " << kill << ": " << name;
            std::string bytes(pictureBytes, '\0');
            std::ifstream(e.path(), std::ios::binary).read(bytes.data(), std::ssize(bytes));
            ASSERT_TRUE(PngCheck::whole(bytes, GalleryStore::kMostPictureSide))
                << "kill " << kill << ": " << name << " is broken";
            ++files;
        }
        ASSERT_EQ(files, pictures.size()) << "kill " << kill;
    }
}
