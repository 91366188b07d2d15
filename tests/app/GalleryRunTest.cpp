#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/services/GalleryStore.h"
#include "engine/services/PngCheck.h"
#include "support/RunGame.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

struct Rounds {
    GameRun run;
    std::vector<std::string> saved;  // the trace's gallery lines, in order
    std::vector<std::string> kept;   // the files of the folder beside the settings, newest first
    std::vector<std::string> errors;
};

Rounds playRounds(int rounds, TempDir& dir) {
    Rounds r;
    r.run = runGame({"--headless", "--autoplay", "--rounds", std::to_string(rounds), "--seed", "3",
                     "--settings", (dir / "settings.json").string(), "--trace",
                     (dir / "t.jsonl").string()});
    for (auto& e : readTrace(dir / "t.jsonl")) {
        if (e["event"] == "gallery") {
            EXPECT_EQ(e["action"], "saved");
            r.saved.push_back(e["file"]);
        }
        if (e["event"] == "log" && e["level"] == "error") r.errors.push_back(e["text"]);
    }
    for (auto& p : GalleryStore(dir / "gallery").list()) r.kept.push_back(p.name);
    return r;
}

}  // namespace

// Each round the robot plays leaves the picture of its cake beside the settings, named in the
// trace as it is kept: a whole PNG, 512 pixels high.
TEST(GalleryRun, ThreeRoundsLeaveThreePicturesEachNamedInTheTrace) {
    TempDir dir;
    Rounds r = playRounds(3, dir);
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    EXPECT_EQ(r.errors, std::vector<std::string>{});
    ASSERT_EQ(r.saved.size(), 3u);
    std::vector<std::string> newestFirst(r.saved.rbegin(), r.saved.rend());
    EXPECT_EQ(r.kept, newestFirst);
    for (const std::string& name : r.kept) {
        std::string png = readFile(dir / "gallery" / name);
        auto size = PngCheck::whole(png, GalleryStore::kMostPictureSide);
        ASSERT_TRUE(size) << name;
        EXPECT_EQ(size->height, 512u) << name;
        SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
        SDL_Surface* decoded = IMG_Load_RW(rw, 1);
        EXPECT_NE(decoded, nullptr) << name << ": " << IMG_GetError();
        SDL_FreeSurface(decoded);
    }
}

// Twenty-five rounds (a few seconds headless) leave the newest 24 pictures: the first goes.
TEST(GalleryRun, TwentyFiveRoundsLeaveTheNewestTwentyFour) {
    TempDir dir;
    Rounds r = playRounds(25, dir);
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    EXPECT_EQ(r.errors, std::vector<std::string>{});
    ASSERT_EQ(r.saved.size(), 25u);
    std::vector<std::string> newest(r.saved.rbegin(), r.saved.rbegin() + 24);
    EXPECT_EQ(r.kept, newest);
    EXPECT_FALSE(std::filesystem::exists(dir / "gallery" / r.saved.front()));
}
