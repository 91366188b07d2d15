#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/RunGame.h"
#include "support/TestGame.h"

using namespace cake::test;
namespace fs = std::filesystem;

extern char** environ;

namespace {
pid_t spawnGame(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

// Asked to stop, the game ends by itself, says why, and writes its figures of a real run.
void expectItStopsCleanly(pid_t pid, const TempDir& dir, long mostFrames) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(readFile(dir / "log.txt").find("asked to stop"), std::string::npos)
        << readFile(dir / "log.txt");
    auto stats = nlohmann::json::parse(readFile(dir / "stats.json"));
    EXPECT_GT(stats["frames"].get<long>(), 0);
    EXPECT_LT(stats["frames"].get<long>(), mostFrames);
}
}  // namespace

// The system asks the game to stop (a session ends, a phone's system shuts it): it finishes the
// frame in hand and everything a normal end writes, and keeps the settings it has.
TEST(StopSignal, SigtermEndsAHeadlessRunCleanlyWithItsFilesFinished) {
    for (int signal : {SIGTERM, SIGINT}) {
        TempDir dir;
        std::vector<std::string> args = {CAKEDAY_BINARY, "--headless",
                                         "--seconds",    "100000",
                                         "--scene",      "MainMenu",
                                         "--settings",   (dir / "settings.json").string(),
                                         "--trace",      (dir / "trace.jsonl").string(),
                                         "--log",        (dir / "log.txt").string(),
                                         "--audio-out",  (dir / "sound.wav").string(),
                                         "--stats",      (dir / "stats.json").string()};
        pid_t pid = spawnGame(args);
        ASSERT_GT(pid, 0);
        // Wait until the game runs (its first scene is in the trace), then ask it to stop.
        for (int i = 0;
             i < 500 && readFile(dir / "trace.jsonl").find("\"scene\"") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(pid, signal);
        expectItStopsCleanly(pid, dir, 100000L * 60);
        // The sound file's header counts the samples that were written: a finished file.
        std::string wav = readFile(dir / "sound.wav");
        ASSERT_GT(wav.size(), 44u);
        std::uint32_t riff = 0;
        std::memcpy(&riff, wav.data() + 4, 4);
        EXPECT_EQ(riff + 8, wav.size());
    }
}

namespace {
// Whether the process has a handler of its own for `signal` (its caught-signals mask says so).
bool catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}
}  // namespace

// The stop comes the moment the starting game first catches SIGTERM, while it is still loading:
// whichever part of it took the signal, the run must stop, not play on to its end. The menu runs
// headless at thousands of frames a second, so the run is an hour of game time: a minute could be
// over before the signal lands on a busy machine.
TEST(StopSignal, ASignalWhileTheGameStartsStillStopsIt) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "with --audio-out" : "without sound");
        TempDir dir;
        std::vector<std::string> args = {CAKEDAY_BINARY, "--headless",
                                         "--seconds",    "3600",
                                         "--scene",      "MainMenu",
                                         "--settings",   (dir / "settings.json").string(),
                                         "--log",        (dir / "log.txt").string(),
                                         "--stats",      (dir / "stats.json").string()};
        if (sound) args.insert(args.end(), {"--audio-out", (dir / "sound.wav").string()});
        pid_t pid = spawnGame(args);
        ASSERT_GT(pid, 0);
        int status = 0;
        bool ended = false;
        while (!catches(pid, SIGTERM) && !ended) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ASSERT_FALSE(ended) << "the game ended before it could be asked to stop";
        ::kill(pid, SIGTERM);
        expectItStopsCleanly(pid, dir, 3600L * 60);
    }
}
