#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "engine/services/GalleryStore.h"
#include "engine/services/PngCheck.h"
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
        int saved[2];
        ASSERT_EQ(::pipe(saved), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(saved[0]);
            GalleryStore store(folder);
            std::string why;
            for (std::uint32_t n = 0;; ++n) {
                if (!store.save(pngBytes(width, height, n), why)) ::_exit(3);
                if (n == 0 && ::write(saved[1], "s", 1) != 1) ::_exit(4);
            }
        }
        ::close(saved[1]);
        char byte = 0;
        ASSERT_EQ(::read(saved[0], &byte, 1), 1) << "the saving process stopped by itself";
        ::close(saved[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the saving process stopped by itself (seed " << seed << ")";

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
