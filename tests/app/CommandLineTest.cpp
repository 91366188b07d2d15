/*
 * Starts the built game through runGame and judges it from outside, by exit code, output streams,
 * trace lines and settings file; the last test calls CommandLine::parse directly. Three outcomes
 * are told apart: 0 for a finished run, 2 for an input script or scene file that cannot be used,
 * and 64 for a mistake in the options. Runs that write files get a fresh TempDir, so no test sees
 * another's settings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <utility>

#include "app/CommandLine.h"
#include "support/RunGame.h"
#include "support/TestGame.h"

using namespace cake::test;
namespace fs = std::filesystem;

namespace {
// Keeps the trace's order, so the tests can index the result; a kind that never occurs gives an
// empty list.
std::vector<nlohmann::json> ofKind(const std::vector<nlohmann::json>& trace,
                                   const std::string& kind) {
    std::vector<nlohmann::json> out;
    for (auto& e : trace)
        if (e["event"] == kind) out.push_back(e);
    return out;
}
}  // namespace

TEST(Headless, FiveSecondsShowTheSplashThenTheMenuAndStoreSoundOn) {
    TempDir dir;
    // Both probes fall at 4.5 seconds, inside the 5 second run: one names an object that exists,
    // the other one that does not.
    auto run = runGame({"--headless", "--seconds", "5", "--trace", (dir / "t.jsonl").string(),
                        "--settings", (dir / "s.json").string(), "--probe", "4.5:BgMusic",
                        "--probe", "4.5:Nobody"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto trace = readTrace(dir / "t.jsonl");
    auto scenes = ofKind(trace, "scene");
    // ASSERT, not EXPECT: the lines below index both entries, which must exist first.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["name"], "Splash");
    EXPECT_EQ(scenes[1]["name"], "MainMenu");
    EXPECT_EQ(scenes[1]["index"], 1);
    for (auto& e : trace) {
        EXPECT_TRUE(e.contains("t") && e.contains("frame") && e.contains("event")) << e.dump();
    }
    auto probes = ofKind(trace, "probe");
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]["name"], "BgMusic");
    EXPECT_EQ(probes[0]["found"], true);
    EXPECT_EQ(probes[0]["position"].size(), 3u);
    EXPECT_EQ(probes[0]["active"], true);
    // A missing object still gets a probe line, with found set to false.
    EXPECT_EQ(probes[1]["found"], false);
    // No settings file was there before the run, so the value was written by the game itself.
    auto settings = nlohmann::json::parse(std::ifstream(dir / "s.json"));
    EXPECT_EQ(settings["values"]["sounds"], 1);
}

TEST(Headless, ABrokenInputScriptNamesItsLineAndExitsNonZero) {
    TempDir dir;
    // The first line is valid and the second has an unknown phase, so the expected 2 shows that
    // lines are counted from 1 and the right one is named.
    dir.write("in.jsonl",
              "{\"t\": 0.5, \"phase\": \"down\", \"wx\": 0, \"wy\": 0}\n{\"t\": 1, \"phase\": "
              "\"sideways\", \"x\": 3, \"y\": 4}\n");
    auto run = runGame({"--headless", "--seconds", "1", "--input", (dir / "in.jsonl").string(),
                        "--settings", (dir / "s.json").string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("in.jsonl:2:"), std::string::npos) << run.err;
}

// What is handed over as an input script may be no script at all: a device that never ends, a
// folder, a file of one endless line. It is refused, with its name, before it fills the memory.
TEST(Headless, AnInputScriptThatIsNoScriptIsRefusedNotReadWithoutEnd) {
    struct Case {
        std::string file;  // relative: made in the test's folder
        const char* says;
    };
    TempDir dir;
    // The first line is 2 + 5000 = 5002 bytes, over the 4096 limit; the good second line must not
    // save the file.
    dir.write("long.jsonl", "# " + std::string(5000, 'x') + "\n{\"t\": 1, \"key\": \"back\"}\n");
    fs::create_directories(dir / "folder.jsonl");
    const Case cases[] = {
        {"/dev/zero", "/dev/zero: longer than 64 MiB"},
        {"long.jsonl", "long.jsonl:1: line longer than 4096 bytes"},
        {"folder.jsonl", "folder.jsonl: cannot be read"},
    };
    for (const auto& c : cases) {
        std::string file = c.file.starts_with("/") ? c.file : (dir / c.file).string();
        auto run = runGame({"--headless", "--seconds", "1", "--input", file, "--settings",
                            (dir / "s.json").string()});
        EXPECT_EQ(run.exitCode, 2) << c.file;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

TEST(Headless, ABrokenSceneFileNamesThePlaceAndExitsNonZero) {
    // The first scene loaded is Splash, so replacing it is enough. Its one component has a type no
    // class provides, and the error must give the JSON path down to that field.
    SceneFolder folder(
        Scenes{{"Splash", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})"}});
    TempDir dir;
    auto run = runGame({"--headless", "--seconds", "1", "--settings", (dir / "s.json").string()},
                       {{"CAKEDAY_ASSETS", folder.root().string()}});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("Splash.json: /objects/0/components/0/type"), std::string::npos)
        << run.err;
}

TEST(CommandLine, AnswersHelpVersionAndMistakesWithTheRightOutputAndExitCode) {
    // Both patterns must match a whole stream, not a part of it, so extra output fails the case.
    // In these expressions [^]* also crosses line ends, while [^\n]* stays within one line.
    struct Case {
        std::vector<std::string> args;
        int exit;
        const char* out;  // a regular expression over all of standard output
        const char* err;  // and over all of standard error
    };
    // clang-format off
    const Case cases[] = {
        {{"--version"},                           0,  R"(cakeday \d+\.\d+(\.\d+)?\n)", ""},
        {{"--help"},                              0,  R"(usage: cakeday \[options\]\n[^]*  --version [^]*)", ""},
        // A mistake is one line naming it and where the list is, never the whole list.
        {{"--headles"},                           64, "", R"(cakeday: unknown option "--headles" \(see cakeday --help\)\n)"},
        {{"--headless", "--seconds"},             64, "", R"(cakeday: --seconds needs a value \(see cakeday --help\)\n)"},
        {{"--size", "10x10"},                     64, "", R"(cakeday: --size takes WxH[^\n]*\(see cakeday --help\)\n)"},
        {{"--size", "640junkx480"},               64, "", R"(cakeday: --size takes WxH[^\n]*\(see cakeday --help\)\n)"},
        {{"--headless", "--size", "16384x16384"}, 64, "", R"(cakeday: --size takes WxH[^\n]*\(see cakeday --help\)\n)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        auto run = runGame(c.args);
        EXPECT_EQ(run.exitCode, c.exit) << c.args[0];
        EXPECT_TRUE(std::regex_match(run.out, std::regex(c.out))) << c.args[0] << ": " << run.out;
        EXPECT_TRUE(std::regex_match(run.err, std::regex(c.err))) << c.args[0] << ": " << run.err;
    }
}

TEST(CommandLine, SizeIsTwoWholeNumbersWithinTheLimits) {
    using cake::CommandLine;
    struct Case {
        const char* value;
        std::optional<std::pair<int, int>> size;  // none: refused
    };
    // Read from the class so that the edge cases follow the limits: one more than the largest side
    // must be refused for the width and for the height.
    const int most = CommandLine::kLargestSide, least = CommandLine::kSmallestSide;
    // These strings must outlive the table, which keeps only their c_str pointers.
    const std::string largest = std::to_string(most) + "x" + std::to_string(most);
    const std::string tooWide = std::to_string(most + 1) + "x720";
    const std::string tooTall = "1280x" + std::to_string(most + 1);
    const std::string smallest = std::to_string(least) + "x" + std::to_string(least);
    const Case cases[] = {
        {"1280x720", std::pair{1280, 720}},
        {largest.c_str(), std::pair{most, most}},
        {smallest.c_str(), std::pair{least, least}},
        {"720x1280", std::pair{720, 1280}},
        {tooWide.c_str(), std::nullopt},
        {tooTall.c_str(), std::nullopt},
        {"16384x16384", std::nullopt},
        {"640junkx480", std::nullopt},
        {"640x480junk", std::nullopt},
        {"640 x480", std::nullopt},
        {"x480", std::nullopt},
        {"640x", std::nullopt},
        {"-640x480", std::nullopt},
        {"+640x480", std::nullopt},
        {"640x480x2", std::nullopt},
        {"99999999999x480", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.size) {
            EXPECT_EQ(CommandLine::parse({"--size", c.value}).size, c.size);
        } else {
            // Refusal means a UsageError is thrown; 99999999999 is too big for a 32-bit int and
            // must end here, not wrap into some accepted size.
            EXPECT_THROW(CommandLine::parse({"--size", c.value}), CommandLine::UsageError);
        }
    }
}
