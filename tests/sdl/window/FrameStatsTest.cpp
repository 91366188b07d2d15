/*
 * Checks how frame times are boiled down to figures, first through the quantile on its own, then
 * through a run of named frames read back per scene and as a whole.
 */
#include <gtest/gtest.h>

#include "frontends/sdl/window/FrameStats.h"

using namespace cake;

TEST(FrameStats, NearestRankQuantiles) {
    std::vector<float> hundred;
    // Pushed from 100 down to 1, so the quantile has to order the times itself: the 99th entry as
    // pushed is 2, not 99.
    for (int i = 1; i <= 100; ++i) hundred.push_back(static_cast<float>(101 - i));
    struct Case {
        std::vector<float> times;
        double q, expected;
    } cases[] = {
        {{}, 0.5, 0},        {{7}, 0.99, 7},
        {{3, 1, 2}, 0.5, 2}, {{4, 1, 3, 2}, 0.5, 2},  // the lower middle, never a made-up average
        {hundred, 0.99, 99},  // the 99th slowest of a hundred: one frame is worse
        {hundred, 1.0, 100}, {hundred, 0.0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(FrameStats::quantile(c.times, c.q), c.expected);
}

TEST(FrameStats, KeepsEachSceneApartInTheOrderShown) {
    FrameStats stats;
    stats.add("Splash", 500, 400);  // start-up: kept apart
    stats.add("Splash", 10, 1);
    stats.add("Splash", 30, 3);
    stats.add("MainMenu", 5, 2);
    // Splash comes back after MainMenu and joins its earlier entry: 10, 30 and 20 give a median of
    // 20.
    stats.add("Splash", 20, 2);
    auto scenes = stats.perScene();
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0].scene, "Splash");
    EXPECT_EQ(scenes[0].figures.frames, 3);
    EXPECT_EQ(scenes[0].figures.medianMs, 20);
    EXPECT_EQ(scenes[0].figures.worstMs, 30);
    EXPECT_EQ(scenes[0].figures.medianPresentMs, 2);
    EXPECT_EQ(scenes[1].scene, "MainMenu");
    EXPECT_EQ(scenes[1].figures.worstMs, 5);
    FrameStats::Summary all = stats.overall();
    EXPECT_EQ(all.frames, 4);
    EXPECT_EQ(all.worstMs, 30);
    // Of 5, 10, 20 and 30 the lower middle is 10; the 500 of start-up is left out.
    EXPECT_EQ(all.medianMs, 10);
    EXPECT_EQ(stats.firstFrameMs(), 500);
}
