/*
 * Checks how settings are stored, from plain reads and writes to broken files, planted links,
 * rival processes and held locks. Most tests put a FileSettingsStorage on a file in a temporary
 * folder and a StoredSettings on top of it, then look at the values, the log and the files left
 * behind. StoredSettings loads when it is built, so a test prepares the folder first. Leaving the
 * scope stands for the end of a run, and a new pair on the same file for the next start. The lock
 * tests use a forked child, because the lock must belong to another process.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/services/Log.h"
#include "engine/services/SettingsStorage.h"
#include "engine/services/StoredSettings.h"
#include "support/RunGame.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;
namespace fs = std::filesystem;

namespace {

// The folder is listed in no particular order, so callers check that there is exactly one file
// before they use the first.
std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".broken-") != std::string::npos)
            out.push_back(e.path());
    return out;
}

// Another process that holds the settings' lock (a game stopped or hung while saving) until told
// to let it go.
class LockHolder {
  public:
    // Returns only when the child has reported whether it has the lock. The child says so through
    // one pipe and then waits on the other until this side closes it. If a pipe or the fork fails,
    // held() stays false.
    explicit LockHolder(const fs::path& lockFile) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        // Each side closes the pipe ends it does not use. If the child kept its copy of the
        // release end, its read would never see the end of the pipe and it would wait for ever.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0600);
            // The flock call waits until the lock is free; 'n' means that the file could not be
            // opened or locked.
            char byte = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
            [[maybe_unused]] auto n = ::read(release[0], &byte, 1);  // until the other end closes
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char byte = 0;
        // If the child dies before it writes, the read returns 0 bytes and the lock counts as not
        // held.
        held_ = ::read(ready[0], &byte, 1) == 1 && byte == 'y';
        ::close(ready[0]);
    }
    ~LockHolder() { letGo(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    // Tells whether the lock was obtained at the start; letGo() does not reset it.
    bool held() const { return held_; }
    // The pipe must be closed before the wait, or both processes would wait for each other. The
    // lock goes when the child exits, so it is free once waitpid returns. Both members are then
    // reset, which makes the call from the destructor harmless after an earlier one.
    void letGo() {
        if (release_ >= 0) ::close(release_);
        release_ = -1;
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

// Reads the file without going through load(), so that looking at it cannot repair, move or log
// anything. Gives no value when the text is not a settings file.
std::optional<SettingsMap> onDisk(const fs::path& file) {
    std::string why;
    std::vector<std::string> refused;
    return FileSettingsStorage::parse(readFile(file), why, refused);
}

}  // namespace

TEST(StoredSettings, NeverWrittenKeysReadZeroAndWritesSurviveARestart) {
    TempDir dir;
    MemoryLog log;
    {
        // The scope ends the first run, so the values read below can only come from the disk.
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

// The content is a std::string because one case holds a zero byte and others are built by
// repeating a character.
struct Damaged {
    const char* what;
    std::string content;
};

class DamagedSettings : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedSettings, GiveDefaultsOneErrorAndAreKeptAside) {
    TempDir dir;
    fs::path file = dir / "settings.json";
    // Binary, so that the bytes on disk are exactly those compared with the file kept aside.
    std::ofstream(file, std::ios::binary) << GetParam().content;
    MemoryLog log;
    FileSettingsStorage storage(file);
    StoredSettings s(storage, log);
    EXPECT_EQ(s.getInt("sounds"), 0);
    // One error for the whole file, whatever is wrong with it, not one for each value.
    EXPECT_EQ(log.texts(Log::Level::Error).size(), 1u) << GetParam().what;
    auto aside = asideFiles(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), GetParam().content);  // nothing lost
    s.setInt("sounds", 1);                              // and the game goes on keeping settings
    EXPECT_NE(readFile(file).find("\"sounds\": 1"), std::string::npos);
    EXPECT_EQ(readFile(aside[0]), GetParam().content);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSettings,
    ::testing::Values(
        Damaged{"truncated",                    R"({"format": "cakeday-settings", "version": 1, "values": {"sou)"},
        Damaged{"someone else's JSON",          R"({"volume": 11})"},
        Damaged{"a string where a number goes", R"({"format": "cakeday-settings", "version": 1, "values": {"sounds": "on"}})"},
        Damaged{"binary junk",                  std::string("\x00\xff\x13garbage", 10)},
        Damaged{"a number for the format",      R"({"format": 1, "values": {}})"},
        Damaged{"no format",                    R"({"format": null, "values": {"sounds": 1}})"},
        Damaged{"an empty object",              "{}"},
        Damaged{"nested without end",           std::string(100000, '[')},
        Damaged{"huge",                         std::string(FileSettingsStorage::kMaxFileBytes + 10, ' ')}));
// clang-format on

TEST(StoredSettings, AnUnreadableSettingsPathIsLeftAloneAndNeverOverwritten) {
    TempDir dir;
    fs::path file = dir / "settings.json";
    // The folder inside makes the path a non-empty directory, which a rename cannot replace with a
    // file.
    fs::create_directories(file / "precious");  // not a file: cannot be read as settings
    MemoryLog log;
    FileSettingsStorage storage(file);
    StoredSettings s(storage, log);
    // The error is there before any value is asked for, since the file is read as the settings are
    // built.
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

TEST(StoredSettings, NumbersThatDoNotFitAreRefusedKeyByKey) {
    TempDir dir;
    fs::path file = dir / "settings.json";
    // The refused numbers are 2^64 - 1 and the neighbours just outside the 32-bit range,
    // 2147483648 and -2147483649. The lowest number that fits, -2147483648, must be kept.
    std::ofstream(file) << R"({"format": "cakeday-settings", "version": 1, "values": {
        "ratecount": 18446744073709551615, "big": 2147483648, "small": -2147483649,
        "sounds": 1, "edge": -2147483648}})";
    MemoryLog log;
    FileSettingsStorage storage(file);
    StoredSettings s(storage, log);
    EXPECT_EQ(s.getInt("ratecount"), 0);
    // getInt gives 0 for a missing key too, so has() is needed to show that the value was dropped
    // and not stored as 0.
    EXPECT_FALSE(s.has("ratecount"));
    EXPECT_FALSE(s.has("big"));
    EXPECT_FALSE(s.has("small"));
    EXPECT_EQ(s.getInt("sounds"), 1);
    EXPECT_EQ(s.getInt("edge"), INT32_MIN);
    auto errors = log.texts(Log::Level::Error);
    ASSERT_EQ(errors.size(), 3u);
    // The errors come in the order of the keys, not of the file: "big" is first although
    // "ratecount" is written before it.
    EXPECT_NE(errors[0].find("\"big\""), std::string::npos) << errors[0];
    EXPECT_TRUE(asideFiles(dir.path()).empty());  // the rest of the file is good
    // A save writes only the values that were accepted, so the refused number disappears from the
    // file.
    s.setInt("sounds", 0);
    EXPECT_EQ(readFile(file).find("18446744073709551615"), std::string::npos);
}

TEST(StoredSettings, SavingNeverWritesThroughALinkPlantedBesideTheFile) {
    TempDir dir;
    fs::path file = dir / "settings.json";
    fs::path outside = dir / "precious.txt";
    std::ofstream(outside) << "keep me";
    std::vector<std::string> names = {".tmp", ".lock", ".backup", ".backup-new"};
    // The storage runs in this same process, so names made from its process id can be planted in
    // advance.
    for (int n = 0; n < 5; ++n)
        names.push_back(".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n));
    // Every link leads to the same outside file; opening one of them for writing would change the
    // text checked below.
    for (auto& suffix : names) fs::create_symlink(outside, dir / ("settings.json" + suffix));
    MemoryLog log;
    for (int round = 0; round < 3; ++round) {
        // A new storage each round meets the folder as the round before left it; the last round
        // stores 2.
        FileSettingsStorage storage(file);
        StoredSettings s(storage, log);
        s.setInt("sounds", round);
    }
    EXPECT_EQ(readFile(outside), "keep me");
    FileSettingsStorage storage(file);
    EXPECT_EQ(storage.load(log).at("sounds"), 2);
}

TEST(StoredSettings, ADamagedFileFallsBackToTheBackupCopyAndLeftoversAreCleared) {
    TempDir dir;
    fs::path file = dir / "settings.json";
    MemoryLog log;
    {
        FileSettingsStorage storage(file);
        StoredSettings s(storage, log);
        s.setInt("sounds", 1);
        s.setInt("ratecount", 4);  // the backup copy now holds sounds = 1 alone
    }
    EXPECT_TRUE(fs::is_regular_file(dir / "settings.json.backup"));
    // A run killed while saving leaves its temporary file; a damaged disk leaves half a file.
    std::ofstream(dir / "settings.json.tmp-99999-0") << "{\"form";
    // Half a file, as the comment above says: it cannot be parsed, so the load must turn to the
    // backup copy.
    std::ofstream(file, std::ios::trunc) << "{\"format\": \"cakeday-settings\", \"val";
    FileSettingsStorage storage(file);
    StoredSettings s(storage, log);
    EXPECT_EQ(s.getInt("sounds"), 1);
    // ratecount was only in the newest save, so falling back loses it and it reads as never
    // written.
    EXPECT_EQ(s.getInt("ratecount"), 0);
    ASSERT_EQ(log.texts(Log::Level::Error).size(), 1u);
    EXPECT_NE(log.texts(Log::Level::Error)[0].find("backup"), std::string::npos);
    EXPECT_EQ(asideFiles(dir.path()).size(), 1u);
    EXPECT_FALSE(fs::exists(dir / "settings.json.tmp-99999-0"));
    // Removed by hand, the file is still found in its backup copy.
    fs::remove(file);
    // Nothing has been saved since the fallback, so the backup copy still holds sounds = 1.
    FileSettingsStorage again(file);
    EXPECT_EQ(again.load(log).at("sounds"), 1);
}

TEST(StoredSettings, TwoGamesSavingAtOnceNeverBlankTheFile) {
    TempDir dir;
    fs::path file = dir / "settings.json";
    std::atomic<bool> done = false;
    std::atomic<int> unreadable = 0;
    // Each writer has its own storage and its own values, like two games started on one file. A
    // save writes that game's whole set, so one may replace what the other stored.
    auto writer = [&](int id) {
        MemoryLog log;
        FileSettingsStorage storage(file);
        StoredSettings s(storage, log);
        for (int i = 0; i < 300; ++i) s.setInt("writer" + std::to_string(id), i);
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    };
    {
        MemoryLog log;
        // The first save comes before the reader starts, or a file not yet made would count as
        // unreadable.
        FileSettingsStorage(file).save({{"sounds", 1}}, log);
    }
    // From now on there is always a whole settings file to read, whoever is saving.
    std::thread reader([&] {
        while (!done) {
            std::string why;
            std::vector<std::string> refused;
            std::ifstream in(file, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            // The stream fails if the file cannot be opened, and the parse fails on empty or
            // half-written text; both count.
            if (!in || !FileSettingsStorage::parse(text.str(), why, refused)) ++unreadable;
        }
    });
    std::thread a(writer, 1), b(writer, 2);
    a.join();
    b.join();
    // Set only after both writers have ended, so the reader covers all of their saves.
    done = true;
    reader.join();
    EXPECT_EQ(unreadable, 0);
    MemoryLog log;
    auto values = FileSettingsStorage(file).load(log);
    // Either key is enough, because the last save may come from a game that does not know the
    // other's key.
    EXPECT_TRUE(values.count("writer1") || values.count("writer2"));
    for (auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

struct DataHomeCase {
    const char* what;
    std::string xdgDataHome;  // relative to the test's folder when it starts with "@"
    const char* expected;     // where settings.json lands, under the test's folder
};

class DefaultSettingsPlace : public ::testing::TestWithParam<DataHomeCase> {};

// Without --settings the game keeps them in the user's data folder. An XDG_DATA_HOME that is
// empty or relative is no folder by the XDG rules: the game must not put them at the root or
// under whatever folder it was started in, but in the default one.
TEST_P(DefaultSettingsPlace, FollowsTheXdgRules) {
    TempDir dir;
    fs::create_directories(dir / "home");
    std::string xdg = GetParam().xdgDataHome;
    // "@rel" becomes a path from the current folder to rel inside the test's folder, so a game
    // that followed it would leave its file where the search below finds it. "/data" becomes a
    // full path there, and the empty value is passed on as it is.
    if (xdg.starts_with("@"))
        xdg = fs::relative(dir / xdg.substr(1), fs::current_path()).string();
    else if (xdg.starts_with("/"))
        xdg = (dir / xdg.substr(1)).string();
    auto run = runGame({"--headless", "--nosound", "--seconds", "1"},
                       {{"HOME", (dir / "home").string()}, {"XDG_DATA_HOME", xdg}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(dir / GetParam().expected)) << run.err;
    std::vector<std::string> found;
    // The whole folder is searched, so a second copy in a wrong place fails the test even when the
    // expected one exists.
    for (auto& e : fs::recursive_directory_iterator(dir.path()))
        if (e.path().filename() == "settings.json") found.push_back(e.path().string());
    EXPECT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
}

INSTANTIATE_TEST_SUITE_P(
    StoredSettings, DefaultSettingsPlace,
    ::testing::Values(DataHomeCase{"Empty", "", "home/.local/share/CakeDay/cakeday/settings.json"},
                      DataHomeCase{"Relative", "@rel",
                                   "home/.local/share/CakeDay/cakeday/settings.json"},
                      DataHomeCase{"Absolute", "/data", "data/CakeDay/cakeday/settings.json"}),
    [](const auto& row) { return std::string(row.param.what); });

// A write never waits for another process's lock: it returns while the lock is still held, the
// file stays as it was meanwhile, and once the lock is let go the newest values reach it.
TEST(StoredSettings, AWriteNeverWaitsForAHeldLockAndLosesNothing) {
    TempDir dir;
    fs::path file = dir / "settings.json";
    MemoryLog log;
    FileSettingsStorage storage(file);
    StoredSettings settings(storage, log);
    // Saved before the lock is taken, so this value alone is what the file must show while the
    // lock is held.
    settings.setInt("sounds", 1);
    LockHolder holder(dir / "settings.json.lock");
    ASSERT_TRUE(holder.held());
    for (int i = 1; i <= 5; ++i) settings.setInt("ratecount", i);
    settings.setInt("sounds", 0);
    EXPECT_EQ(onDisk(file), (SettingsMap{{"sounds", 1}})) << "written past the lock";
    holder.letGo();
    const SettingsMap expected{{"ratecount", 5}, {"sounds", 0}};
    // Nothing is set after the lock is let go, so the waiting values must be written without a
    // further call. The loop looks every 10 ms for at most about 30 seconds and stops as soon as
    // they arrive.
    for (int i = 0; i < 3000 && onDisk(file) != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(onDisk(file), expected);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
}

// A lock that stays taken to the end of the run: the values still waiting are written then.
TEST(StoredSettings, ValuesWaitingForAHeldLockAreWrittenAsTheRunEnds) {
    TempDir dir;
    fs::path file = dir / "settings.json";
    // Made before the settings and outside their scope, so the lock is still held when they are
    // destroyed. No storage has run yet, so the child creates the lock file itself.
    LockHolder holder(dir / "settings.json.lock");
    ASSERT_TRUE(holder.held());
    MemoryLog log;
    {
        FileSettingsStorage storage(file);
        StoredSettings settings(storage, log);
        settings.setInt("sounds", 1);
        settings.setInt("escbtn", 1);
    }
    // The lock has not been let go at this point, so the last write must go ahead without it, and
    // without a word in the log.
    EXPECT_EQ(onDisk(file), (SettingsMap{{"escbtn", 1}, {"sounds", 1}}));
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    for (auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// Whatever occupies a name beside the file (here a folder that cannot be removed), the file being
// replaced still becomes the backup copy.
TEST(StoredSettings, TheBackupCopyIsKeptWhateverStandsBesideTheFile) {
    TempDir dir;
    fs::path file = dir / "settings.json";
    fs::create_directories(dir / "settings.json.backup-new");
    // The file inside keeps a plain remove or a rename from clearing the folder out of the way.
    std::ofstream(dir / "settings.json.backup-new" / "f") << "x";
    MemoryLog log;
    FileSettingsStorage storage(file);
    StoredSettings s(storage, log);
    s.setInt("sounds", 1);
    // Two saves are needed: the first has no older file to copy, and the second must leave the
    // first one's value in the backup.
    s.setInt("sounds", 0);
    EXPECT_EQ(onDisk(dir / "settings.json.backup"), (SettingsMap{{"sounds", 1}}));
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
}
