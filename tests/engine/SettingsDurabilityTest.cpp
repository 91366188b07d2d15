#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/services/Log.h"
#include "engine/services/SettingsStorage.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;
namespace fs = std::filesystem;

namespace {
SettingsMap generation(int n) {
    return {{"sounds", n}, {"ratecount", n}, {"RateUs", n}};
}
}  // namespace

// A phone may kill the game at any moment, saving or not: whatever the moment, the next start
// finds the settings of the last save or of the one before it, and nothing left over.
TEST(SettingsDurability, AKillAtAnyMomentOfSavingLeavesTheOldOrTheNewValues) {
    TempDir dir;
    fs::path file = dir / "settings.json";
    const unsigned seed = 20261223;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int last = 0;
    {
        MemoryLog log;
        ASSERT_TRUE(FileSettingsStorage(file).save(generation(last), log));
    }
    for (int kill = 0; kill < 200; ++kill) {
        int saved[2];
        ASSERT_EQ(::pipe(saved), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(saved[0]);
            MemoryLog log;
            FileSettingsStorage storage(file);
            for (int n = last + 1;; ++n) {
                if (!storage.save(generation(n), log)) ::_exit(3);
                if (n == last + 1 && ::write(saved[1], "s", 1) != 1) ::_exit(4);
            }
        }
        ::close(saved[1]);
        // Once the first save is whole, the kill falls anywhere in the saves after it.
        char byte = 0;
        ASSERT_EQ(::read(saved[0], &byte, 1), 1) << "the saving process stopped by itself";
        ::close(saved[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the saving process stopped by itself (seed " << seed << ")";

        MemoryLog log;
        FileSettingsStorage storage(file);
        SettingsMap values = storage.load(log);
        ASSERT_TRUE(log.lines().empty())
            << "kill " << kill << " (seed " << seed << "): " << log.lines()[0].text;
        ASSERT_EQ(values.size(), 3u) << "kill " << kill;
        int n = values.at("sounds");
        ASSERT_TRUE(values == generation(n)) << "kill " << kill << ": a mix of two saves";
        ASSERT_GT(n, last) << "kill " << kill << ": older than what was already kept";
        last = n;
        for (auto& e : fs::directory_iterator(dir.path()))
            ASSERT_EQ(e.path().filename().string().find(".tmp"), std::string::npos)
                << "kill " << kill << " left " << e.path();
    }
}
