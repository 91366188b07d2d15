#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/services/Log.h"
#include "platform/services/SettingsStorage.h"
#include "platform/services/StoredSettings.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".broken-") != std::string::npos) out.push_back(e.path());
    return out;
}

}  // namespace

TEST(StoredSettings, NeverWrittenKeysReadZeroAndWritesSurviveARestart) {
    TempDir dir;
    MemoryLog log;
    {
        FileSettingsStorage storage(dir / "settings.json");
        StoredSettings s(storage, log);
        EXPECT_EQ(s.getInt("sounds"), 0);
        s.setInt("sounds", 1);
        s.setInt("ratecount", -3);
    }
    FileSettingsStorage storage(dir / "settings.json");
    StoredSettings again(storage, log);
    EXPECT_EQ(again.getInt("sounds"), 1);
    EXPECT_EQ(again.getInt("ratecount"), -3);
    EXPECT_EQ(again.getInt("RateUs"), 0);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(fs::exists(dir / "settings.json.tmp"));  // the temporary file was renamed over
}

struct Damaged {
    const char* what;
    std::string content;
};

class DamagedSettings : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedSettings, GiveDefaultsOneErrorAndAreKeptAside) {
    TempDir dir;
    fs::path file = dir / "settings.json";
    std::ofstream(file, std::ios::binary) << GetParam().content;
    MemoryLog log;
    FileSettingsStorage storage(file);
    StoredSettings s(storage, log);
    EXPECT_EQ(s.getInt("sounds"), 0);
    EXPECT_EQ(log.texts(Log::Level::Error).size(), 1u) << GetParam().what;
    auto aside = asideFiles(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readAll(aside[0]), GetParam().content);  // nothing lost
    s.setInt("sounds", 1);                               // and the game goes on keeping settings
    EXPECT_NE(readAll(file).find("\"sounds\": 1"), std::string::npos);
    EXPECT_EQ(readAll(aside[0]), GetParam().content);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSettings,
    ::testing::Values(Damaged{"truncated", R"({"format": "cakeday-settings", "version": 1, "values": {"sou)"},
                      Damaged{"someone else's JSON", R"({"volume": 11})"},
                      Damaged{"a string where a number goes",
                              R"({"format": "cakeday-settings", "version": 1, "values": {"sounds": "on"}})"},
                      Damaged{"binary junk", std::string("\x00\xff\x13garbage", 10)},
                      Damaged{"huge", std::string(FileSettingsStorage::kMaxFileBytes + 10, ' ')}));

TEST(StoredSettings, AnUnreadableSettingsPathIsLeftAloneAndNeverOverwritten) {
    TempDir dir;
    fs::path file = dir / "settings.json";
    fs::create_directories(file / "precious");  // not a file: cannot be read as settings
    MemoryLog log;
    FileSettingsStorage storage(file);
    StoredSettings s(storage, log);
    EXPECT_EQ(log.texts(Log::Level::Error).size(), 1u);
    s.setInt("sounds", 1);
    EXPECT_EQ(s.getInt("sounds"), 1);  // kept for this run
    EXPECT_TRUE(fs::is_directory(file / "precious"));
}

TEST(StoredSettings, EveryWriteIsTraced) {
    TestGame game;
    game.runtime().settings().setInt("escbtn", 1);
    auto writes = game.events("setting");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]["key"], "escbtn");
    EXPECT_EQ(writes[0]["value"], 1);
}
