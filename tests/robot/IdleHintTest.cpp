#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/gate/ParentalGate.h"
#include "engine/input/TouchRouter.h"
#include "game/GameGuides.h"
#include "robot/Autoplay.h"
#include "robot/IdleHint.h"
#include "support/RobotRun.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// A game whose robot has brought it to the moment a step waits for the child: the guide of
// `scene` says `what`, and no finger is on the glass. From there on nobody touches it unless the
// test does.
struct Waiting {
    TestGame game;
    SceneGuides guides = gameGuides();
    double since = 0;  // when the step began to wait
    bool reached = false;

    std::optional<Gesture> guide() {
        const Scene& s = game.scene();
        auto g = guides.find(s.name());
        return g == guides.end() ? std::nullopt : g->second(s);
    }

    Waiting(const std::string& start, const std::string& scene, const std::string& what) {
        if (!game.begin(start)) return;
        // Until its first frame has started the scene's scripts, the scene is as its file left it
        // (the oven's button still on, say): no step waits yet.
        game.frames(1);
        Autoplay robot(game.engine(), gameGuides());
        auto waits = [&] {
            if (game.scene().name() != scene || robot.fingerDown()) return false;
            auto g = guide();
            return g && g->what == what;
        };
        driveRobot(game, robot, waits, 300);
        reached = waits();
        since = game.clock().time;
    }

    IdleHint& hint() { return *game.runtime().idleHint(); }
    std::size_t hintLines() const { return game.events("hint").size(); }

    // The first hint line after the `after`-th one, stepping the game until one comes or until
    // game time `limit`.
    std::optional<nlohmann::json> nextHintLine(std::size_t after, double limit) {
        while (game.events("hint").size() <= after && !game.clock().reached(limit)) game.frames(1);
        auto lines = game.events("hint");
        if (lines.size() <= after) return std::nullopt;
        return lines[after];
    }

    // Plays one gesture with a finger of its own, as a child would, and comes back once it lifted.
    void play(Gesture gesture) {
        bool given = false;
        SceneGuides once;
        once[game.scene().name()] = [&](const Scene&) -> std::optional<Gesture> {
            if (given) return std::nullopt;
            given = true;
            return gesture;
        };
        Autoplay finger(game.engine(), once);
        driveRobot(
            game, finger, [&] { return given && !finger.fingerDown(); }, game.clock().time + 20);
    }
};

std::string describe(const nlohmann::json& line) {
    return line.dump();
}

// Every step of every cooking scene, in the order the robot meets them.
struct Step {
    const char* start;  // the scene the robot starts in: the eating scene needs a decorated cake
    const char* scene;
    const char* what;
    const char* kind;
    const char* on;  // what the fingertip presses
};

const Step kSteps[] = {
    {"Scene1", "Scene1", "pour the corn flour", "drag", "CornFlour"},
    {"Scene1", "Scene1", "pour the sugar", "drag", "Sugar"},
    {"Scene1", "Scene1", "pour the baking powder", "drag", "BakingPowder"},
    {"Scene1", "Scene1", "pour the flour", "drag", "Flour"},
    {"Scene1", "Scene1", "pour the milk", "drag", "MilkJug"},
    {"Scene1", "Scene1", "crack the egg", "drag", "Egg"},
    {"Scene1", "Scene1", "mix the batter", "drag", "Mixer"},
    {"Scene1", "Scene1", "on to the oven", "tap", "NextBtn"},
    {"Scene2", "Scene2", "open the oven", "tap", "ONBtn"},
    {"Scene2", "Scene2", "put the bowl in the oven", "drag", "Bowl"},
    {"Scene2", "Scene2", "close the oven", "tap", "ONBtn"},
    {"Scene2", "Scene2", "take out the cake", "tap", "ONBtn"},
    {"Scene2", "Scene2", "go on to the cream", "tap", "NextBtn"},
    {"Scene3", "Scene3", "fill the cake with cream", "drag", "CreamBag"},
    {"Scene3", "Scene3", "go on to decorating", "tap", "NextBtn"},
    {"Scene4", "Scene4", "put a doll on the cake", "drag", "Doll1"},
    {"Scene4", "Scene4", "show the cake designs", "tap", "CakeTab"},
    {"Scene4", "Scene4", "dress the cake", "drag", "Design1"},
    {"Scene4", "Scene4", "on to eating the cake", "tap", "NextBtn"},
    {"Scene4", "Scene5", "take bite 1", "tap", "Scene_5"},
    {"Scene4", "Scene5", "take bite 10", "tap", "Scene_5"},
    {"Scene4", "Scene5", "go home", "tap", "HomeBtn"},
};

std::string stepName(const ::testing::TestParamInfo<Step>& info) {
    std::string name = std::string(info.param.scene) + "_" + info.param.what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

void PrintTo(const Step& step, std::ostream* os) {
    *os << step.scene << ": " << step.what;
}

class IdleHintStep : public ::testing::TestWithParam<Step> {};

}  // namespace

// Left alone from the moment a step waits, the hand comes within 3.5 s of game time and shows
// the very gesture the guide would have the robot play, its fingertip on the spot to press.
TEST_P(IdleHintStep, ShowsTheGuidesGestureWithinThreeAndAHalfSecondsOfQuiet) {
    const Step& step = GetParam();
    Waiting w(step.start, step.scene, step.what);
    ASSERT_TRUE(w.reached) << "the robot never came to \"" << step.what << "\"";
    auto line = w.nextHintLine(w.hintLines(), w.since + 3.5);
    ASSERT_TRUE(line) << "no hint within 3.5 s";
    EXPECT_EQ((*line)["action"], "shown") << describe(*line);
    EXPECT_EQ((*line)["what"], step.what) << describe(*line);
    EXPECT_EQ((*line)["kind"], step.kind) << describe(*line);

    auto gesture = w.guide();
    ASSERT_TRUE(gesture);
    // The eating scene's end buttons: home, never the rate star beside it.
    const SceneObject* pressed =
        TouchRouter::hitTest(w.game.scene(), {gesture->from.x, gesture->from.y});
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->name(), step.on);
    const SceneObject* hand = w.game.scene().find(IdleHint::kHandName);
    ASSERT_NE(hand, nullptr);
    // It hovers by the spot first, then presses on it.
    w.game.seconds(0.7);
    Vec3 tip = hand->position();
    EXPECT_LT(std::hypot(tip.x - gesture->from.x, tip.y - gesture->from.y), 0.1f)
        << "the fingertip is at " << tip.x << ", " << tip.y;
}

INSTANTIATE_TEST_SUITE_P(EveryStep, IdleHintStep, ::testing::ValuesIn(kSteps), stepName);

namespace {

// A try that does not work: a prop let go short of its target, or held too briefly.
struct Miss {
    const char* start;
    const char* scene;
    const char* what;
    const char* how;
    Gesture (*tryIt)(const Gesture& right);
};

const Miss kMisses[] = {
    {"Scene1", "Scene1", "pour the corn flour", "let go beside the bowl",
     [](const Gesture& g) {
         return Gesture::drag(g.from, g.from + Vec3{0, -2.6f, 0}, "miss");
     }},
    {"Scene1", "Scene1", "crack the egg", "let go beside the bowl",
     [](const Gesture& g) {
         return Gesture::drag(g.from, g.from + Vec3{0, -2.6f, 0}, "miss");
     }},
    {"Scene1", "Scene1", "mix the batter", "let go before the batter is mixed",
     [](const Gesture& g) { return Gesture::drag(g.from, g.to, "too short", 0.6, 1.0); }},
    {"Scene2", "Scene2", "put the bowl in the oven", "let go beside the oven",
     [](const Gesture& g) {
         return Gesture::drag(g.from, g.from + Vec3{3.6f, 0, 0}, "miss");
     }},
    {"Scene3", "Scene3", "fill the cake with cream", "let go before the cream is on",
     [](const Gesture& g) { return Gesture::drag(g.from, g.to, "too short", 0.6, 1.0); }},
    {"Scene4", "Scene4", "put a doll on the cake", "dropped beside the cake",
     [](const Gesture& g) {
         return Gesture::drag(g.from, {-4.8f, g.to.y, 0}, "miss", g.moveSeconds, 0.1);
     }},
};

void PrintTo(const Miss& miss, std::ostream* os) {
    *os << miss.what << ", " << miss.how;
}

class IdleHintAfterAMiss : public ::testing::TestWithParam<Miss> {};

std::string missName(const ::testing::TestParamInfo<Miss>& info) {
    std::string name = std::string(info.param.what) + "_" + info.param.how;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

}  // namespace

// Right after a try that did not work, the hand shows the way again without the long quiet:
// within a second of the prop gliding back (0.2 s).
TEST_P(IdleHintAfterAMiss, ShowsTheWayAgainWithinASecondOfTheGlideBack) {
    const Miss& miss = GetParam();
    Waiting w(miss.start, miss.scene, miss.what);
    ASSERT_TRUE(w.reached) << "the robot never came to \"" << miss.what << "\"";
    w.play(miss.tryIt(*w.guide()));
    const double lifted = w.game.clock().time;
    ASSERT_EQ(w.game.scene().name(), miss.scene);
    std::size_t before = w.hintLines();
    auto line = w.nextHintLine(before, lifted + 0.2 + 1.0);
    ASSERT_TRUE(line) << "no hint within a second of the glide back";
    EXPECT_EQ((*line)["action"], "shown") << describe(*line);
    EXPECT_EQ((*line)["what"], miss.what) << describe(*line);
}

INSTANTIATE_TEST_SUITE_P(EveryProp, IdleHintAfterAMiss, ::testing::ValuesIn(kMisses), missName);

// The hand goes in the frame a finger lands, and it never stands between the finger and the
// button it points at: the tap works as if the hand were not there.
TEST(IdleHint, GoesAtTheFirstTouchAndTakesNoneOfIt) {
    Waiting w("Scene2", "Scene2", "open the oven");
    ASSERT_TRUE(w.reached);
    auto shown = w.nextHintLine(w.hintLines(), w.since + 3.5);
    ASSERT_TRUE(shown);
    w.game.seconds(0.5);
    std::size_t before = w.hintLines();
    Vec3 at = w.guide()->from;
    w.game.down(at.x, at.y);
    w.game.frames(1);
    ASSERT_GT(w.hintLines(), before);
    EXPECT_EQ(w.game.events("hint")[before]["action"], "hidden");
    EXPECT_NEAR(w.game.events("hint")[before]["t"].get<double>(), w.game.clock().time, 1e-5);
    w.game.up(at.x, at.y);
    w.game.frames(1);
    w.game.seconds(0.5);
    auto next = w.guide();
    EXPECT_TRUE(!next || next->what != "open the oven") << "the tap did not reach the button";
    EXPECT_FALSE(w.hint().shown());
}

// It comes back after the next quiet spell, and not before.
TEST(IdleHint, ComesBackAfterTheNextQuietThreeSeconds) {
    Waiting w("Scene3", "Scene3", "fill the cake with cream");
    ASSERT_TRUE(w.reached);
    ASSERT_TRUE(w.nextHintLine(w.hintLines(), w.since + 3.5));
    std::size_t before = w.hintLines();
    const double touched = w.game.clock().time;
    w.game.tap(0, 3.3f);  // on the wall, where nothing answers
    auto hidden = w.nextHintLine(before, touched + 0.05);
    ASSERT_TRUE(hidden);
    EXPECT_EQ((*hidden)["action"], "hidden");
    auto again = w.nextHintLine(before + 1, touched + 3.5);
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)["action"], "shown");
    EXPECT_GE((*again)["t"].get<double>(), touched + 2.9);
}

// One hand for the scene, however often it comes and goes: nothing piles up while a child
// alternates between waiting and touching.
TEST(IdleHint, ComesAndGoesWithOneHandForTheScene) {
    Waiting w("Scene3", "Scene3", "fill the cake with cream");
    ASSERT_TRUE(w.reached);
    std::vector<std::size_t> objects;
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(w.nextHintLine(w.hintLines(), w.game.clock().time + 3.5)) << "round " << round;
        w.game.tap(0, 3.3f);
        objects.push_back(w.game.scene().objectCount());
    }
    EXPECT_EQ(objects.front(), objects.back());
    int hands = 0;
    w.game.scene().forEachObject([&](SceneObject& o) { hands += o.name() == IdleHint::kHandName; });
    EXPECT_EQ(hands, 1);
}

// Nothing of the scene can be touched under a card, the loading cover or the grown-ups' gate, so
// the hand does not point there either; when the card or the gate goes, the quiet counts afresh.
TEST(IdleHint, NeverShowsUnderTheLoadingCover) {
    TestGame game;
    ASSERT_TRUE(game.begin("Scene1"));
    int coveredFrames = 0;
    while (game.clock().time < 20) {
        game.frames(1);
        const SceneObject* cover = game.scene().findAny("LoadingCover");
        if (!cover || !cover->activeInHierarchy()) break;
        ++coveredFrames;
        ASSERT_FALSE(game.runtime().idleHint()->shown()) << "at " << game.clock().time;
    }
    EXPECT_GT(coveredFrames, 3 * 60) << "the cover was up for less than the quiet";
    EXPECT_TRUE(game.events("hint").empty());
}

TEST(IdleHint, NeverShowsUnderThePauseCard) {
    Waiting w("Scene3", "Scene3", "fill the cake with cream");
    ASSERT_TRUE(w.reached);
    w.game.tapObject("Paused_Menu");
    const double opened = w.game.clock().time;
    std::size_t before = w.hintLines();
    w.game.until(opened + 8);
    for (std::size_t i = before; i < w.hintLines(); ++i)
        EXPECT_NE(w.game.events("hint")[i]["action"], "shown")
            << describe(w.game.events("hint")[i]);
    w.game.tapObject("P_Resume_X");
    const double closed = w.game.clock().time;
    auto line = w.nextHintLine(w.hintLines(), closed + 4.5);
    ASSERT_TRUE(line) << "the hand did not come back once the card had gone";
    EXPECT_EQ((*line)["what"], "fill the cake with cream");
    EXPECT_GE((*line)["t"].get<double>(), closed + 2.9);
}

TEST(IdleHint, NeverShowsUnderTheGrownUpsGate) {
    Waiting w("Scene4", "Scene5", "go home");
    ASSERT_TRUE(w.reached);
    w.game.tapObject("RateBtn");
    ParentalGate* gate = w.game.runtime().gate();
    ASSERT_TRUE(gate && gate->open());
    std::size_t before = w.hintLines();
    w.game.seconds(8);
    ASSERT_TRUE(gate->open());
    for (std::size_t i = before; i < w.hintLines(); ++i)
        EXPECT_NE(w.game.events("hint")[i]["action"], "shown")
            << describe(w.game.events("hint")[i]);
    w.game.passGate(false);
    ASSERT_FALSE(gate->open());
    auto line = w.nextHintLine(w.hintLines(), w.game.clock().time + 3.5);
    ASSERT_TRUE(line) << "the hand did not come back once the gate had gone";
    EXPECT_EQ((*line)["what"], "go home");
}

// The demo robot plays the gestures itself: under --autoplay there is no hand.
TEST(IdleHint, StaysAwayWhileTheRobotPlays) {
    auto run = runRobotHeadless({"--scene", "Scene3", "--seconds", "20"});
    ASSERT_EQ(run.run.exitCode, 0) << run.run.err;
    ASSERT_GE(run.scenes.size(), 2u) << "the robot did not finish the filling";
    for (auto& line : run.trace) EXPECT_NE(line["event"], "hint") << line.dump();
}
