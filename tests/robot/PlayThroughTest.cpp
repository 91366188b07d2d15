#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "app/GameRuntime.h"
#include "app/RoundCounter.h"
#include "frontends/headless/HeadlessRunner.h"
#include "game/GameGuides.h"
#include "robot/Autoplay.h"
#include "support/RobotRun.h"
#include "support/TestGame.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count of live heap bytes (GCC ships no header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using namespace cake;
using namespace cake::test;

namespace {

const std::vector<std::string> kOneRound = {"Splash", "Scene1", "Scene2",
                                            "Scene3", "Scene4", "Scene5"};

}  // namespace

// The whole game as a child plays it, through the real binary: splash, menu, the five cooking
// steps, ten bites and home, with not one fault in the log.
TEST(PlayThrough, TheRobotGoesFromTheSplashThroughEveryCookingSceneBackToTheMenuWithoutAFault) {
    auto r = runRobotHeadless({});
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    auto& trace = r.trace;
    const auto& scenes = r.scenes;
    std::vector<std::string> round = {"Splash", "MainMenu", "Scene1", "Scene2",
                                      "Scene3", "Scene4",   "Scene5", "MainMenu"};
    ASSERT_GE(scenes.size(), round.size());
    EXPECT_EQ(std::vector<std::string>(scenes.begin(), scenes.begin() + round.size()), round);
    EXPECT_EQ(r.errors, std::vector<std::string>{});
    int bites = 0;
    for (auto& e : trace) bites += e["event"] == "log" && e["text"] == "eat Mask";
    EXPECT_GE(bites, 10);
}

TEST(PlayThrough, RoundsClosesTheGameOnceThatManyCakesAreEaten) {
    auto r = runRobotHeadless({"--rounds", "3"});
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    auto& trace = r.trace;
    const auto& scenes = r.scenes;
    // The third visit of the menu greets with the rate prompt; the robot closes it and plays on.
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "Scene5"), 3);
    EXPECT_EQ(scenes.back(), "MainMenu");
    auto quit =
        std::find_if(trace.begin(), trace.end(), [](auto& e) { return e["event"] == "quit"; });
    ASSERT_NE(quit, trace.end());
    EXPECT_TRUE(std::none_of(quit, trace.end(), [](auto& e) { return e["event"] == "scene"; }));
    EXPECT_EQ(r.errors, std::vector<std::string>{});

    EXPECT_EQ(runGame({"--headless", "--rounds", "2"}).exitCode,
              64);  // only the robot plays rounds
    EXPECT_EQ(runGame({"--headless", "--autoplay", "--rounds", "0"}).exitCode, 64);
}

namespace {

// A log that keeps nothing: fifty rounds of lines would be memory the game itself never holds.
class ForgetfulLog : public Log {
  protected:
    void record(Level level, std::string_view) override { errors += level == Level::Error; }

  public:
    int errors = 0;
};

std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

}  // namespace

// Fifty cakes in one process. Each time the menu comes back, the game holds what it held the
// round before: the same objects, routines, delayed calls and tweens, and no more heap. A scene
// that left something behind at every load would show here long before a child noticed.
TEST(PlayThrough, MemoryStaysFlatOverFiftyRoundsInOneProcess) {
    GameRuntime::Config config(realAssets());
    auto log = std::make_unique<ForgetfulLog>();
    ForgetfulLog* faults = log.get();
    config.log = std::move(log);
    config.seed = 1;
    GameRuntime game(std::move(config));
    Engine& engine = game.engine();
    ASSERT_TRUE(engine.begin());
    Autoplay robot(engine, gameGuides());
    RoundCounter rounds;

    struct Snapshot {
        std::size_t objects, routines, calls, tweens, heap;
    };
    std::vector<Snapshot> at;
    int seen = 0;
    while (rounds.done() < 50 && game.clock().time < 50 * 120.0) {
        robot.beforeFrame();
        engine.step(HeadlessRunner::kStep);
        rounds.see(engine.scene().buildIndex());
        if (rounds.done() != seen) {
            seen = rounds.done();
            at.push_back(
                {engine.scene().objectCount(), engine.routineCount(), engine.delayedCallCount(),
                 engine.tweens().activeCount() + engine.tweens().pendingCount(), heapInUse()});
        }
    }
    ASSERT_EQ(rounds.done(), 50) << "the robot got stuck at " << engine.scene().name();
    EXPECT_EQ(faults->errors, 0);
    // The first rounds fill caches and settle the stored settings; from the fifth on nothing grows.
    const Snapshot& early = at[4];
    for (std::size_t i = 5; i < at.size(); ++i) {
        SCOPED_TRACE("round " + std::to_string(i + 1));
        EXPECT_EQ(at[i].objects, early.objects);
        EXPECT_EQ(at[i].routines, early.routines);
        EXPECT_EQ(at[i].calls, early.calls);
        EXPECT_EQ(at[i].tweens, early.tweens);
    }
    // A few kilobytes of slack for the allocator's own bookkeeping; a leak of one bite mark per
    // round would already be more.
    EXPECT_LT(static_cast<long>(at.back().heap) - static_cast<long>(early.heap), 64 * 1024)
        << "round 5: " << early.heap << " bytes, round 50: " << at.back().heap;
}
