/*
 * Runs tweens inside a whole game, from scene text to log lines, where the engine decides when
 * scripts, tweens and destruction take their turn. Each test writes a small scene, registers the
 * probe script before begin() so the scene can name it, and then steps frames. The probe asks for
 * a move and logs its arrival with the game time, so the log shows how often and when a move
 * ended. Object positions and the counts in the tween system show the rest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/ClassTable.h"
#include "engine/script/Script.h"
#include "engine/tween/TweenSystem.h"
#include "support/Recorder.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// Moves its own object the way the scene scripts do, optionally again in every frame (a finger
// holding the prop), and writes "<object>:arrived@<game time>" when the move ends.
class TweenProbe : public Script {
  public:
    static const ClassInfo& classInfo() {
        static const ClassInfo info = ClassTable<TweenProbe>("TweenProbe")
                                          .field("target", &TweenProbe::target)
                                          .field("time", &TweenProbe::time)
                                          .field("everyFrame", &TweenProbe::everyFrame)
                                          .field("failOnArrival", &TweenProbe::failOnArrival)
                                          .build();
        return info;
    }

    // The move uses x and y alone, so the depth of the prop must survive it.
    Vec3 target;
    float time = 0.5f;
    bool everyFrame = false;
    // Makes the completion handler ask for a prop that no scene here contains, after it has logged
    // the arrival.
    bool failOnArrival = false;

    void start() override { issue(); }
    void update() override {
        if (everyFrame) issue();
    }

  private:
    // Linear easing makes the share of the way equal to the share of the time, which the tests
    // count on. The handler holds this, so it must not run once the probe is gone.
    void issue() {
        tweens().run(
            object(),
            TweenRequest::moveTo(target.x, target.y).time(time).easing(Ease::Linear).then([this] {
                log().info(object().name() + ":arrived@" + std::to_string(clock().time));
                if (failOnArrival) require("NoSuchProp");
            }));
    }
};

std::string sceneOf(const std::string& objects) {
    return R"({"objects": [)" + objects + "]}";
}

// Searching backwards from position 0 can match just at the start of the line, so a prefix further
// in does not count.
int countStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

}  // namespace

TEST(TweenEngine, HeldPropReissuingEveryFrameArrivesOnceAndOnTheGameClock) {
    SceneFolder folder({{"A", sceneOf(R"(
        {"name": "Prop", "position": [0, 0, 3],
         "components": [{"type": "TweenProbe", "target": [3, 1], "everyFrame": true}]})")}});
    TestGame game({folder.assets()});
    game.runtime().registry().add(TweenProbe::classInfo());
    ASSERT_TRUE(game.begin());
    game.frames(1);  // start step: the first request
    double issuedAt = game.clock().time;
    SceneObject& prop = *game.scene().find("Prop");

    // Half of the 0.5 s move to x = 3 gives 1.5. Had each frame's request restarted it, the prop
    // would lag far behind.
    game.until(issuedAt + 0.25);
    EXPECT_NEAR(prop.position().x, 1.5f, 1e-4);  // half way: the repeats did not restart it
    // At 60 frames a second, 0.48 is first reached at frame 29, or 0.4833 s, which leaves one
    // frame to the end at 0.5 s.
    game.until(issuedAt + 0.48);                 // the frame before the last
    EXPECT_EQ(countStartingWith(game.infoLines(), "Prop:arrived"), 0);
    game.frames(1);
    // It ends in the frame whose time is the issue time plus its duration, like a routine's wait.
    EXPECT_NEAR(game.clock().time, issuedAt + 0.5, 1e-6);
    EXPECT_EQ(countStartingWith(game.infoLines(), "Prop:arrived"), 1);
    EXPECT_EQ(prop.position().x, 3);
    EXPECT_EQ(prop.position().y, 1);
    EXPECT_EQ(prop.position().z, 3);
    // Arrivals are not counted again from here, because a repeat issued after the end is a run of
    // its own with its own handler.
    game.seconds(2);
    EXPECT_EQ(prop.position().x, 3);  // later repeats run from the target to the target
}

TEST(TweenEngine, DestroyedObjectsAndEndedScenesDropTheirTweens) {
    SceneFolder folder({{"A", sceneOf(R"(
        {"name": "Doomed", "components": [{"type": "TweenProbe", "target": [5, 5], "time": 10}]},
        {"name": "Stays", "components": [{"type": "TweenProbe", "target": [5, 5], "time": 10}]},
        {"name": "BareGroup"})")},
                        {"B", sceneOf(R"({"name": "Other"})")}});
    TestGame game({folder.assets()});
    game.runtime().registry().add(TweenProbe::classInfo());
    ASSERT_TRUE(game.begin());
    game.frames(1);
    TweenSystem& tweens = game.engine().tweens();
    // An object with no components at all: nothing tells the engine it goes, but its tweens must.
    SceneObject& bare = *game.scene().find("BareGroup");
    tweens.run(bare, TweenRequest::scaleTo(2, 2).time(10));
    tweens.run(bare, TweenRequest::moveTo(1, 1).after(3));
    // The three are the moves of the two probes and the scaling of the bare group. Its delayed
    // move is pending and not yet active.
    ASSERT_EQ(tweens.activeCount(), 3u);

    game.scene().destroy(*game.scene().find("Doomed"));
    game.scene().destroy(bare);
    game.frames(2);
    // What is left is the move of Stays. The delayed move of the bare group has gone as well,
    // although it never started.
    EXPECT_EQ(tweens.activeCount(), 1u);
    EXPECT_EQ(tweens.pendingCount(), 0u);

    // The load is a request, carried out in the next frame. The 10 s move of Stays is still under
    // way and must end with its scene.
    ASSERT_TRUE(game.engine().requestLoad("B"));
    game.frames(1);
    EXPECT_EQ(game.scene().name(), "B");
    EXPECT_EQ(tweens.activeCount(), 0u);
    game.seconds(1);
    EXPECT_TRUE(game.errorLines().empty());
}

TEST(TweenEngine, TakingAComponentOffALivePropKeepsItsAnimation) {
    SceneFolder folder({{"A", sceneOf(R"(
        {"name": "Bag", "components": [{"type": "TweenProbe", "target": [2, 0], "time": 1}, {"type": "Recorder"}]})")}});
    TestGame game({folder.assets()});
    game.runtime().registry().add(TweenProbe::classInfo());
    ASSERT_TRUE(game.begin());
    game.frames(1);
    SceneObject& bag = *game.scene().find("Bag");
    game.seconds(0.5);
    bag.removeComponent(*bag.get<Recorder>());  // a spent drag script comes off
    // Together with the half second before, this passes the full 1 s. Losing one component must
    // not be taken for the end of the object, or the bag would stay near half way.
    game.seconds(0.6);
    EXPECT_EQ(bag.position().x, 2);
    EXPECT_EQ(countStartingWith(game.infoLines(), "Bag:arrived"), 1);
}

TEST(TweenEngine, FailingCompletionHandlerIsLoggedAndTheGameGoesOn) {
    SceneFolder folder({{"A", sceneOf(R"(
        {"name": "Text", "components": [{"type": "TweenProbe", "target": [1, 0], "time": 0.2, "failOnArrival": true}]},
        {"name": "Girl", "components": [{"type": "TweenProbe", "target": [0, 1], "time": 0.2}]})")}});
    TestGame game({folder.assets()});
    game.runtime().registry().add(TweenProbe::classInfo());
    ASSERT_TRUE(game.begin());
    // Both moves take 0.2 s and are issued in the same start step, so they end together. The
    // failure in the handler of Text must not cost Girl her last position or her own handler.
    game.seconds(0.5);
    auto errors = game.errorLines();
    ASSERT_EQ(errors.size(), 1u);
    // The log line has to name both the place of the failure and the missing prop, so that a scene
    // author can find it.
    EXPECT_NE(errors[0].find("tween completion handler"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("NoSuchProp"), std::string::npos) << errors[0];
    EXPECT_EQ(countStartingWith(game.infoLines(), "Girl:arrived"), 1);
    EXPECT_EQ(game.scene().find("Girl")->position().y, 1);
}
