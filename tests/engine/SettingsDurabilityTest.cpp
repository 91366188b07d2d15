/*
 * Kills a saving process 200 times after random delays and checks what the next start finds. Each
 * round saves numbered generations of settings, is killed, then loads the file in this process.
 * The loaded generation must be whole and newer than the last one seen, and becomes the starting
 * point of the next round.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>

#include "engine/services/Log.h"
#include "engine/services/SettingsStorage.h"
#include "support/KillWhileSaving.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;
namespace fs = std::filesystem;

namespace {
// All three keys hold the same number, so values from two different saves cannot pass for one
// generation.
SettingsMap generation(int n) {
    return {{"sounds", n}, {"ratecount", n}, {"RateUs", n}};
}
}  // namespace

// A phone may kill the game at any moment, saving or not: whatever the moment, the next start
// finds the settings of the last save or of the one before it, and nothing left over.
TEST(SettingsDurability, AKillAtAnyMomentOfSavingLeavesTheOldOrTheNewValues) {
    TempDir dir;
    fs::path file = dir / "settings.json";
    // A fixed seed repeats the same delays, from 0 to 3000 microseconds, on every run.
    const unsigned seed = 20261223;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int last = 0;
    {
        MemoryLog log;
        ASSERT_TRUE(FileSettingsStorage(file).save(generation(last), log));
    }
    for (int kill = 0; kill < 200; ++kill) {
        auto run = killWhileSaving(
            [&]() -> Saver {
                auto storage = std::make_shared<FileSettingsStorage>(file);
                auto log = std::make_shared<MemoryLog>();
                // The numbers start above the generation already kept, so a newer value proves
                // that this process finished a save. The shared pointers keep the storage and the
                // log alive as long as the returned function.
                return [storage, log, first = last + 1](int n) {
                    return storage->save(generation(first + n), *log);
                };
            },
            std::chrono::microseconds(delayUs(random)));
        ASSERT_TRUE(run.started) << "the saving process stopped by itself";
        ASSERT_TRUE(run.killed) << "the saving process stopped by itself (seed " << seed << ")";

        MemoryLog log;
        FileSettingsStorage storage(file);
        SettingsMap values = storage.load(log);
        // A clean load must log nothing, neither an error nor a fallback to another copy.
        ASSERT_TRUE(log.lines().empty())
            << "kill " << kill << " (seed " << seed << "): " << log.lines()[0].text;
        ASSERT_EQ(values.size(), 3u) << "kill " << kill;
        int n = values.at("sounds");
        ASSERT_TRUE(values == generation(n)) << "kill " << kill << ": a mix of two saves";
        ASSERT_GT(n, last) << "kill " << kill << ": older than what was already kept";
        last = n;
        // Checked after the load, since clearing up what the killed process left is part of the
        // next start.
        for (auto& e : fs::directory_iterator(dir.path()))
            ASSERT_EQ(e.path().filename().string().find(".tmp"), std::string::npos)
                << "kill " << kill << " left " << e.path();
    }
}
