#include <gtest/gtest.h>

#include <filesystem>

#include "sdl/SdlTestSupport.h"
#include "support/RunGame.h"

using namespace cake::test;

// A picture asked for at a time the run never reaches is a screenshot that could not be made:
// the run says which and ends with 3, and the pictures it did reach are still there.
TEST(ScreenshotExit, APictureAfterTheEndOfTheRunIsAFailureNamedByFile) {
    TempDir dir;
    auto early = (dir / "early.png").string(), late = (dir / "late.png").string();
    auto run = runGame({"--headless", "--seconds", "1", "--screenshot", "0.5:" + early,
                        "--screenshot", "5:" + late, "--settings", (dir / "s.json").string()});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find(late), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::exists(early));
    EXPECT_FALSE(std::filesystem::exists(late));
}
