/*
 * Checks that command line arguments land in their fields, and that a missing or malformed value
 * throws a UsageError.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using namespace cake;

TEST(FrontEndOptions, FramesStatsAndFontAreRead) {
    auto c = CommandLine::parse(
        {"--frames", "3", "--stats", "figures.json", "--font", "my.otf", "--software"});
    EXPECT_EQ(c.frames, 3);
    EXPECT_EQ(c.statsFile, "figures.json");
    EXPECT_EQ(c.fontFile, "my.otf");
    EXPECT_TRUE(c.software);
    // Not among the arguments, so it has to stay false: asking for software drawing does not imply
    // it.
    EXPECT_FALSE(c.headless);
}

TEST(FrontEndOptions, BadValuesAreUsageErrors) {
    // "3x" has to fail although it begins with a number, and "0" although it is one. The size in
    // the failure message tells a bare "--frames" (1) from one with a value (2).
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{{"--frames", "0"},
                                                                               {"--frames", "two"},
                                                                               {"--frames", "3x"},
                                                                               {"--frames"},
                                                                               {"--stats"},
                                                                               {"--font"}})
        EXPECT_THROW(CommandLine::parse(args), CommandLine::UsageError)
            << args[0] << " " << args.size();
}
