#include <gtest/gtest.h>

#include <fstream>

#include "support/RunGame.h"
#include "support/TestGame.h"

using namespace cake::test;
namespace fs = std::filesystem;

namespace {
std::vector<nlohmann::json> ofKind(const std::vector<nlohmann::json>& trace, const std::string& kind) {
    std::vector<nlohmann::json> out;
    for (auto& e : trace)
        if (e["event"] == kind) out.push_back(e);
    return out;
}
}  // namespace

TEST(Headless, FiveSecondsShowTheSplashThenTheMenuAndStoreSoundOn) {
    TempDir dir;
    auto run = runGame({"--headless", "--seconds", "5", "--trace", (dir / "t.jsonl").string(), "--settings",
                        (dir / "s.json").string(), "--probe", "4.5:BgMusic", "--probe", "4.5:Nobody"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto trace = readTrace(dir / "t.jsonl");
    auto scenes = ofKind(trace, "scene");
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
    EXPECT_EQ(probes[1]["found"], false);
    auto settings = nlohmann::json::parse(std::ifstream(dir / "s.json"));
    EXPECT_EQ(settings["values"]["sounds"], 1);
}

TEST(Headless, ABrokenInputScriptNamesItsLineAndExitsNonZero) {
    TempDir dir;
    dir.write("in.jsonl", "{\"t\": 0.5, \"phase\": \"down\", \"wx\": 0, \"wy\": 0}\n{\"t\": 1, \"phase\": \"sideways\", \"x\": 3, \"y\": 4}\n");
    auto run = runGame({"--headless", "--seconds", "1", "--input", (dir / "in.jsonl").string(), "--settings",
                        (dir / "s.json").string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("in.jsonl:2:"), std::string::npos) << run.err;
}

TEST(Headless, ABrokenSceneFileNamesThePlaceAndExitsNonZero) {
    SceneFolder folder(Scenes{{"Splash", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})"}});
    TempDir dir;
    auto run = runGame({"--headless", "--seconds", "1", "--settings", (dir / "s.json").string()},
                       {{"CAKEDAY_ASSETS", folder.root().string()}});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("Splash.json: /objects/0/components/0/type"), std::string::npos) << run.err;
}

TEST(Headless, UnknownOptionsAreUsageErrors) {
    auto run = runGame({"--headles"});
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_NE(run.err.find("unknown option"), std::string::npos);
}
