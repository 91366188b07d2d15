/*
 * Pins down when the engine runs script hooks, routines, delayed calls, messages and scene loads
 * relative to each other. Each test loads one or two tiny scenes whose Recorder components write a
 * log line for what happens to them, advances a set number of frames and then reads order and
 * counts from the log. Since most checks hang on exact frames, the first frame after begin()
 * matters: it runs the start step, from which the waits begin.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// Wraps a comma-separated list of objects into a complete scene file.
std::string recorderScene(const std::string& objects) {
    return R"({"objects": [)" + objects + "]}";
}

// Counts whole lines, so "R:Ping" does not match "R:PingWith 7".
int countOf(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// Position of the first matching line. An absent line gives -1, which is below every real
// position, so a result of 0 or more means that the line is there.
int indexOf(const std::vector<std::string>& lines, const std::string& text) {
    auto it = std::find(lines.begin(), lines.end(), text);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

}  // namespace

TEST(EngineLifecycle, HooksRunInOrderCreationBeforeAnyStartAndStartBeforeUpdate) {
    SceneFolder folder(Scenes{{"A", recorderScene(R"(
        {"name": "First", "components": [{"type": "Recorder", "logUpdates": true}]},
        {"name": "Second", "components": [{"type": "Recorder"}]},
        {"name": "Sleeper", "active": false, "components": [{"type": "Recorder"}]})")}});
    TestGame game({folder.assets()});
    ASSERT_TRUE(game.begin());
    auto lines = game.infoLines();
    // Creation and enabling at load, for active objects only; no start yet.
    EXPECT_EQ(lines, (std::vector<std::string>{"First:awake", "First:enable", "Second:awake",
                                               "Second:enable"}));
    game.frames(1);
    lines = game.infoLines();
    EXPECT_LT(indexOf(lines, "Second:start"), indexOf(lines, "First:update"));
    EXPECT_EQ(countOf(lines, "Sleeper:awake"), 0);

    // Activating a sleeping object wakes it within the call itself, but its start still waits for
    // the next frame, as it does for objects active from the beginning.
    game.scene().findAny("Sleeper")->setActive(true);
    lines = game.infoLines();
    EXPECT_EQ(countOf(lines, "Sleeper:awake"), 1);
    EXPECT_EQ(countOf(lines, "Sleeper:start"), 0);
    game.frames(1);
    EXPECT_EQ(countOf(game.infoLines(), "Sleeper:start"), 1);
}

TEST(EngineLifecycle, RoutineStartedInStartRunsToItsFirstWaitAtOnceThenResumesOnTime) {
    SceneFolder folder(Scenes{
        {"A",
         recorderScene(
             R"({"name": "R", "components": [{"type": "Recorder", "routineInStart": true}]})")}});
    TestGame game({folder.assets()});
    game.begin();
    game.frames(1);  // start step: t = 1/60
    auto lines = game.infoLines();
    // Directly after the start line: the routine runs inside start up to its first wait and not in
    // a later frame.
    EXPECT_EQ(indexOf(lines, "R:r0"), indexOf(lines, "R:start") + 1);
    // The wait of 0.5 s is 30 frames counted from the start step, so it is still open after 29 and
    // over with the next one.
    game.frames(29);  // 0.5 s after the wait began
    EXPECT_EQ(countOf(game.infoLines(), "R:r1"), 0);
    game.frames(1);
    EXPECT_EQ(countOf(game.infoLines(), "R:r1"), 1);
    EXPECT_EQ(countOf(game.infoLines(), "R:r2"), 0);  // the next frame, not this one
    game.frames(1);
    EXPECT_EQ(countOf(game.infoLines(), "R:r2"), 1);
}

TEST(EngineLifecycle, LoadTakesEffectAtTheEndOfTheFrameAfterTheRestOfTheStep) {
    SceneFolder folder(
        Scenes{{"A", recorderScene(R"(
        {"name": "Loader", "components": [{"type": "Recorder", "loadTarget": "B"}]},
        {"name": "Later", "components": [{"type": "Recorder", "logUpdates": true}]})")},
               {"B", recorderScene(R"({"name": "InB", "components": [{"type": "Recorder"}]})")}});
    TestGame game({folder.assets()});
    game.begin();
    game.frames(1);
    // Drops the lines of the start-up frame, so the update found below can only come from the
    // frame that ends with the load.
    game.log().clear();
    game.engine().sendMessage(*game.scene().find("Loader"), "LoadNow", std::nullopt);
    // The request has been made, but the scene does not change until a frame has run.
    EXPECT_EQ(game.scene().name(), "A");
    game.frames(1);
    auto lines = game.infoLines();
    // The load was asked for before this frame, yet this frame's updates still ran in A.
    EXPECT_GE(indexOf(lines, "Loader:after load request"), 0);
    EXPECT_LT(indexOf(lines, "Later:update"), indexOf(lines, "InB:awake"));
    EXPECT_EQ(game.scene().name(), "B");
    EXPECT_EQ(game.scene().find("Later"), nullptr);
}

TEST(EngineLifecycle, TwoWaitsForTheSameLoadEnterTheNextSceneOnce) {
    SceneFolder folder(Scenes{
        {"A",
         recorderScene(
             R"({"name": "Btn", "components": [{"type": "Recorder", "loadTarget": "B", "delay": 0.5}]})")},
        {"B", recorderScene(R"({"name": "InB", "components": [{"type": "Recorder"}]})")}});
    TestGame game({folder.assets()});
    game.begin();
    game.frames(1);
    auto& btn = *game.scene().find("Btn");
    game.engine().sendMessage(btn, "WaitAndLoad", std::nullopt);
    // The first wait ends 30 frames after its message and the second would end 10 frames later. By
    // then scene A and its routines are gone, so only one load takes place.
    game.frames(10);
    game.engine().sendMessage(btn, "WaitAndLoad", std::nullopt);
    game.seconds(2);
    EXPECT_EQ(game.scenesLoaded(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(countOf(game.infoLines(), "InB:awake"), 1);
}

TEST(EngineLifecycle, RoutinesAndDelayedCallsEndWithTheirScene) {
    SceneFolder folder(
        Scenes{{"A", recorderScene(R"(
        {"name": "R", "components": [{"type": "Recorder", "routineInStart": true, "invokeInStart": true, "loadTarget": "B"}]})")},
               {"B", recorderScene(R"({"name": "InB", "components": [{"type": "Recorder"}]})")}});
    TestGame game({folder.assets()});
    game.begin();
    game.frames(1);
    // Makes sure that one of each is really pending, so the zeros after the load mean something.
    EXPECT_EQ(game.engine().routineCount(), 1u);
    EXPECT_EQ(game.engine().delayedCallCount(), 1u);
    game.engine().requestLoad("B");
    game.frames(1);
    EXPECT_EQ(game.engine().routineCount(), 0u);
    EXPECT_EQ(game.engine().delayedCallCount(), 0u);
    // Long enough for both to have come due, had they outlived their scene.
    game.seconds(2);
    EXPECT_EQ(countOf(game.infoLines(), "R:r1"), 0);
    EXPECT_EQ(countOf(game.infoLines(), "R:Ping"), 0);
}

TEST(EngineLifecycle, DeactivationEndsRoutinesButDelayedCallsKeepTheirSchedule) {
    SceneFolder folder(Scenes{
        {"A",
         recorderScene(
             R"({"name": "R", "components": [{"type": "Recorder", "routineInStart": true, "invokeInStart": true}]})")}});
    TestGame game({folder.assets()});
    game.begin();
    game.frames(1);
    // Done while the routine is in its 0.5 s wait and the delayed call is still pending. After 1.5
    // s the routine has written nothing more, yet the call has run once on the inactive object.
    game.scene().find("R")->setActive(false);
    game.seconds(1.5);
    EXPECT_EQ(countOf(game.infoLines(), "R:r1"), 0);
    EXPECT_EQ(countOf(game.infoLines(), "R:Ping"), 1);
}

TEST(EngineLifecycle, MissingPropStopsTheHandlerAndIsLoggedOnce) {
    SceneFolder folder(
        Scenes{{"A", recorderScene(R"({"name": "R", "components": [{"type": "Recorder"}]})")}});
    TestGame game({folder.assets()});
    game.begin();
    game.frames(1);
    auto& r = *game.scene().find("R");
    game.engine().sendMessage(r, "Missing", std::nullopt);
    game.engine().sendMessage(r, "Missing", std::nullopt);
    // Both messages ran the handler up to the missing prop and neither got beyond it; only the
    // error is held to a single line.
    EXPECT_EQ(countOf(game.infoLines(), "R:before missing"), 2);
    EXPECT_EQ(countOf(game.infoLines(), "R:unreachable"), 0);
    auto errors = game.errorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NoSuchProp"), std::string::npos);
}

TEST(EngineLifecycle, MessagesReachHandlersWithTheirArgument) {
    SceneFolder folder(
        Scenes{{"A", recorderScene(R"({"name": "R", "components": [{"type": "Recorder"}]})")}});
    TestGame game({folder.assets()});
    game.begin();
    auto& r = *game.scene().find("R");
    // Sent before any frame has run: handlers can be reached as soon as the scene is loaded, ahead
    // of the start step.
    EXPECT_TRUE(game.engine().sendMessage(r, "PingWith", 7));
    EXPECT_TRUE(game.engine().sendMessage(r, "Ping", 3));  // a handler without one ignores it
    EXPECT_FALSE(game.engine().sendMessage(r, "NoSuchHandler", std::nullopt));
    EXPECT_EQ(countOf(game.infoLines(), "R:PingWith 7"), 1);
    EXPECT_EQ(countOf(game.infoLines(), "R:Ping"), 1);
    // The one error comes from the unknown handler. The argument that Ping ignores is not
    // reported.
    EXPECT_EQ(game.errorLines().size(), 1u);
}

TEST(EngineLifecycle, LoadOfAnUnknownSceneOrIndexIsRefusedAndTheSceneStays) {
    SceneFolder folder(
        Scenes{{"A", recorderScene(R"({"name": "R", "components": [{"type": "Recorder"}]})")}});
    TestGame game({folder.assets()});
    game.begin();
    EXPECT_FALSE(game.engine().requestLoad(-1));
    EXPECT_FALSE(game.engine().requestLoad("Nowhere"));
    // A load takes effect at the end of a frame, so one has to pass before staying in A shows that
    // nothing was queued. Each refusal logs its own error, hence two.
    game.frames(1);
    EXPECT_EQ(game.scene().name(), "A");
    EXPECT_EQ(game.errorLines().size(), 2u);
}
