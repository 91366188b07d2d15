#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

#if defined(__SANITIZE_ADDRESS__)
#define CAKEDAY_STORM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CAKEDAY_STORM_ASAN 1
#endif
#endif
#if defined(CAKEDAY_STORM_ASAN)
// The sanitizer runtime's own (its header is not always installed).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// What the game holds, in kilobytes: its resident memory, but under AddressSanitizer the heap in
// use. There every freed block waits in a quarantine of hundreds of megabytes before it is used
// again, so resident memory grows with how much a round allocates and frees, not with what it
// keeps: a scene with a few more objects, loaded a few times more, would count as a leak.
#if defined(CAKEDAY_STORM_ASAN)
long heldKb() {
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
}
#else
// Resident memory of this process in kilobytes (Linux; 0 where it cannot be told).
long heldKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}
#endif

// Error lines the engine writes when something went wrong: a script that threw, a handler or a
// scene that is not there, a file that did not load, a copy that failed. Scripts also write error
// lines of their own as part of their rules ("Paused_Menu: buttons off"); those are not faults.
bool isEngineFault(const std::string& line) {
    static const std::regex shapes(
        R"(^\w+ on ".*", \w+: |^tween completion handler|^no script on |^no scene |^copy failed|cannot be copied|)"
        R"(\.json: |^refused to open|^SpriteAnimator on )");
    return std::regex_search(line, shapes);
}

// A child's hands, at random: presses, drags, releases and the back key, anywhere on the stage
// and a little beyond it.
class Hands {
  public:
    explicit Hands(std::uint64_t seed) : random_(seed) {}

    void act(TestGame& game) {
        std::uniform_real_distribution<float> chance(0, 1);
        float roll = chance(random_);
        if (roll < 0.004f) {
            game.back();
        } else if (!down_ && roll < 0.12f) {
            at_ = anywhere();
            game.down(at_.x, at_.y);
            down_ = true;
        } else if (down_ && roll < 0.10f) {
            game.up(at_.x, at_.y);
            down_ = false;
        } else if (down_ && roll < 0.45f) {
            std::normal_distribution<float> step(0, 0.4f);
            at_ = {at_.x + step(random_), at_.y + step(random_)};
            game.move(at_.x, at_.y);
        }
    }

  private:
    Vec2 anywhere() {
        std::uniform_real_distribution<float> x(-Camera::kStageHalfWidth * 1.1f,
                                                Camera::kStageHalfWidth * 1.1f);
        std::uniform_real_distribution<float> y(-Camera::kStageHalfHeight * 1.1f,
                                                Camera::kStageHalfHeight * 1.1f);
        return {x(random_), y(random_)};
    }

    std::mt19937_64 random_;
    bool down_ = false;
    Vec2 at_;
};

}  // namespace

// 105,000 frames of random touches over every scene of the catalogue, in one game. Replay a
// failure with CAKEDAY_STORM_SEED=N (the seed is in the failure message).
TEST(TouchStorm, EverySceneSurvivesAStormOfTouchesWithBoundedMemory) {
    ASSERT_TRUE(
        isEngineFault("Paused_Menu on \"PausePanel\", Update: setting \"bowl\" is not set"));
    ASSERT_TRUE(isEngineFault("Scene1.json: /objects/3: no image \"x\""));
    ASSERT_FALSE(isEngineFault("Paused_Menu: buttons off"));
    std::uint64_t seed = 14;
    if (const char* s = std::getenv("CAKEDAY_STORM_SEED")) seed = std::strtoull(s, nullptr, 10);
    SCOPED_TRACE("storm seed " + std::to_string(seed));
    // What each scene says when it is started on its own and left alone (a scene that expects
    // what the scene before it leaves may complain): the storm may add no fault to these.
    std::set<std::string> untouched;
    {
        TestGame probe;
        for (const auto& entry : probe.engine().catalogue().entries()) {
            TestGame alone;
            ASSERT_TRUE(alone.begin(entry.name)) << entry.name;
            alone.frames(120);
            for (const auto& line : alone.errorLines())
                if (isEngineFault(line)) untouched.insert(line);
        }
    }
    TestGame::Options options;
    options.seed = seed;
    TestGame game(options);
    ASSERT_TRUE(game.begin());
    Hands hands(seed);
    const int scenes = game.engine().catalogue().size();
    ASSERT_GT(scenes, 0);
    constexpr int kFramesPerScene = 15000;
    long warmKb = 0;
    for (int round = 0; round < 2; ++round) {
        // The first round warms up every scene (pictures, sounds, pools); the second must not grow.
        for (int index = 0; index < scenes; ++index) {
            game.engine().requestLoad(index);
            for (int frame = 0; frame < kFramesPerScene / 2; ++frame) {
                hands.act(game);
                game.frames(1);
                ASSERT_FALSE(game.engine().failure()) << *game.engine().failure();
            }
            ASSERT_LT(game.scene().objectCount(), 5000u) << "in " << game.scene().name();
            for (const auto& line : game.errorLines())
                ASSERT_FALSE(isEngineFault(line) && !untouched.count(line))
                    << "round " << round << ", scene " << index << ": " << line;
        }
        if (round == 0) warmKb = heldKb();
    }
    auto loaded = game.scenesLoaded();
    for (const auto& entry : game.engine().catalogue().entries())
        EXPECT_NE(std::find(loaded.begin(), loaded.end(), entry.name), loaded.end())
            << entry.name << " never loaded";
    long grownKb = heldKb() - warmKb;
    EXPECT_LT(grownKb, 64 * 1024) << "resident memory grew by " << grownKb
                                  << " kB in the second round";
    // Links only ever reach the test's recorder; the storm may pass the gate by chance, but
    // nothing it does can hand an address to the system.
    RecordProperty("links", static_cast<int>(game.linkSystem().opened.size()));
    for (const auto& line : untouched)
        std::printf("a scene started on its own says: %s\n", line.c_str());
}
