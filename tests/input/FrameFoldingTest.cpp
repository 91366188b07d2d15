/*
 * Feeds pointer events to the input layer faster than frames come and checks what one frame makes
 * of them. The table test drives an Input directly: events go in through pointer(), beginFrame()
 * folds them, and the edges, flags and positions are read afterwards. The two tests at the end run
 * a small game instead and compare the log lines that touch scripts and a button write, so they
 * also cover the order in which the folded edges reach objects.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "input/TouchLog.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

using P = Input::Phase;

// Serves both as an input event and as an expected edge. Only x varies (the test sets y to 0), so
// its value tells which of several taps survived.
struct Event {
    P phase;
    float x;
};
struct FoldCase {
    const char* name;
    bool heldBefore;  // a press went down in an earlier frame and is still held
    std::vector<Event> events;
    std::vector<Event> edges;  // as the frame's stages see them (Move: none)
    bool heldAfter;
    // An empty value is a check too: pointerDown() or pointerUp() must then be false for the
    // frame.
    std::optional<float> pressAt, releaseAt;  // pressScreen / releaseScreen when there was one
};

class FrameFolding : public ::testing::TestWithParam<FoldCase> {};

}  // namespace

TEST_P(FrameFolding, KeepsNoMoreOfAFramesPointerThanAChildCouldDoInIt) {
    const FoldCase& c = GetParam();
    Input input;
    // The earlier press gets a frame of its own, so its Down edge is spent before the tested
    // events arrive. If it leaked into the next frame, the edge count would be wrong.
    if (c.heldBefore) {
        input.pointer(P::Down, {-1, 0});
        input.beginFrame();
    }
    for (const Event& e : c.events) input.pointer(e.phase, {e.x, 0});
    input.beginFrame();
    std::vector<Event> got;
    for (const auto& edge : input.edges())
        got.push_back({edge.down ? P::Down : P::Up, edge.screen.x});
    // Must stop the test on a mismatch, because the loop below indexes c.edges by the size of got.
    ASSERT_EQ(got.size(), c.edges.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].phase, c.edges[i].phase) << "edge " << i;
        EXPECT_EQ(got[i].x, c.edges[i].x) << "edge " << i;
    }
    EXPECT_EQ(input.pointerHeld(), c.heldAfter);
    EXPECT_EQ(input.pointerDown(), c.pressAt.has_value());
    EXPECT_EQ(input.pointerUp(), c.releaseAt.has_value());
    if (c.pressAt) {
        EXPECT_EQ(input.pressScreen().x, *c.pressAt);
    }
    if (c.releaseAt) {
        EXPECT_EQ(input.releaseScreen().x, *c.releaseAt);
    }
    // The pointer's position follows the last event even when that event made no edge: two stray
    // Ups at 1 and 2 leave it at 2.
    if (!c.events.empty()) {
        EXPECT_EQ(input.pointerScreen().x, c.events.back().x);
    }
}

// With a press held from before, Up 1, Down 2, Up 3, Down 4, Up 5 folds to Up 1, Down 4, Up 5. The
// first release must stay, since it ends the old touch; the tap at 2 and 3 vanishes. If the finger
// stays down after Down 4, Up 3 is dropped as well and the release position remains 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameFolding,
    ::testing::Values(
        FoldCase{"ATapInOneFrameIsAPressAndItsRelease",
                 false,
                 {{P::Down, 1}, {P::Move, 2}, {P::Up, 3}},
                 {{P::Down, 1}, {P::Up, 3}},
                 false,
                 1,
                 3},
        FoldCase{"OfManyTapsOnlyTheLastIsKept",
                 false,
                 {{P::Down, 1}, {P::Up, 2}, {P::Down, 3}, {P::Up, 4}, {P::Down, 5}, {P::Up, 6}},
                 {{P::Down, 5}, {P::Up, 6}},
                 false,
                 5,
                 6},
        FoldCase{"TapsEndingHeldKeepTheLastPress",
                 false,
                 {{P::Down, 1}, {P::Up, 2}, {P::Down, 3}, {P::Move, 4}},
                 {{P::Down, 3}},
                 true,
                 3,
                 std::nullopt},
        FoldCase{"APressHeldFromBeforeIsReleasedFirstThenTheLastTap",
                 true,
                 {{P::Up, 1}, {P::Down, 2}, {P::Up, 3}, {P::Down, 4}, {P::Up, 5}},
                 {{P::Up, 1}, {P::Down, 4}, {P::Up, 5}},
                 false,
                 4,
                 5},
        FoldCase{"APressHeldFromBeforeReleasedAndPressedAgain",
                 true,
                 {{P::Up, 1}, {P::Down, 2}, {P::Up, 3}, {P::Down, 4}},
                 {{P::Up, 1}, {P::Down, 4}},
                 true,
                 4,
                 1},
        FoldCase{"ASecondDownWhileHeldIsNoPress",
                 true,
                 {{P::Down, 1}, {P::Move, 2}},
                 {},
                 true,
                 std::nullopt,
                 std::nullopt},
        FoldCase{"AnUpWhileNotHeldIsNoRelease",
                 false,
                 {{P::Up, 1}, {P::Up, 2}},
                 {},
                 false,
                 std::nullopt,
                 std::nullopt},
        FoldCase{"MovesAloneAreNoEdge",
                 false,
                 {{P::Move, 1}, {P::Move, 2}},
                 {},
                 false,
                 std::nullopt,
                 std::nullopt}),
    [](const auto& c) { return std::string(c.param.name); });

namespace {

// Runs a one-scene game made from the given JSON objects. The folder is declared before the game
// because the game is built from its assets, and members are built in declaration order. TouchLog
// is registered before begin() so that the scene can name it, and the log is cleared after the
// first frame so that only touch lines are compared.
struct Game {
    explicit Game(const std::string& objects)
        : folder(Scenes{{"A", R"({"objects": [)" + objects + "]}"}}), game({folder.assets()}) {
        game.runtime().registry().add(TouchLog::classInfo());
        EXPECT_TRUE(game.begin());
        game.frames(1);
        game.log().clear();
    }
    SceneFolder folder;
    TestGame game;
};

}  // namespace

TEST(FrameFolding, AFloodOfTapsOnAButtonInOneFrameIsOneTap) {
    Game g(R"({"name": "Target", "components": [{"type": "Recorder"}]},
              {"name": "Btn", "components": [{"type": "BoxCollider2D", "size": [2, 1]}, {"type": "TouchLog"},
                 {"type": "ToolkitButton", "target": "@Target", "ActionDown": "Ping", "ActionUp": "PingWith", "itemNumber": 7}]})");
    auto& game = g.game;
    // No frame runs inside the loop, so all 20000 events fall into the next one.
    for (int i = 0; i < 10000; ++i) {
        game.down(0.5f, 0);
        game.up(0.5f, 0);
    }
    game.frames(1);
    // Press and release share a frame, so there is no drag line between them.
    EXPECT_EQ(game.infoLines(),
              (std::vector<std::string>{"Btn:down", "Btn:pointer-down", "Target:Ping", "Btn:up",
                                        "Target:PingWith 7"}));
}

TEST(FrameFolding, ADragHeldFromBeforeLandsBeforeTheFramesLastTap) {
    Game g(R"({"name": "Prop", "components": [{"type": "BoxCollider2D"}, {"type": "TouchLog"}]},
              {"name": "Other", "position": [3, 0], "components": [{"type": "BoxCollider2D"}, {"type": "TouchLog"}]})");
    auto& game = g.game;
    game.down(0, 0);
    game.frames(1);
    // Drops the lines of the press, leaving only what the crowded frame writes.
    game.log().clear();
    game.move(1, 0);
    game.up(1, 0);
    for (int i = 0; i < 100; ++i) {
        game.down(3, 0);
        game.up(3, 0);
    }
    game.frames(1);
    // Prop gets its release although a hundred taps elsewhere followed it, and it comes before
    // Other's press, so two touches never overlap.
    EXPECT_EQ(game.infoLines(), (std::vector<std::string>{"Prop:up", "Other:down",
                                                          "Other:pointer-down", "Other:up"}));
}
