/*
 * Runs small scenes to pin what scripts rely on: references that clear themselves, routines that
 * wait, copies of live objects, objects kept across a load, and prefabs. The fixture writes a
 * scene A from the test's text and an empty scene B, registers Waiter and plays one frame. Tests
 * then send messages or start routines, move time on by frames or seconds, and read values and log
 * lines. Time passes only when a test asks for it, so the order of sends and advances is part of
 * what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/anim/SpriteAnimator.h"
#include "engine/core/ClassTable.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/script/Script.h"
#include "engine/services/Log.h"
#include "engine/tween/TweenSystem.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// A script whose routines wait on the game in each of the ways the engine offers, and which
// holds on to other objects the way the cooking scripts do.
class Waiter : public Script {
  public:
    static const ClassInfo& classInfo() {
        static const ClassInfo info = ClassTable<Waiter>("Waiter")
                                          .field("other", &Waiter::other)
                                          .field("children", &Waiter::children)
                                          .field("count", &Waiter::count)
                                          .handler("UseOther", &Waiter::UseOther)
                                          .routine("UntilFlag", &Waiter::UntilFlag)
                                          .routine("UntilMoved", &Waiter::UntilMoved)
                                          .routine("UntilClipEnds", &Waiter::UntilClipEnds)
                                          .routine("Ticker", &Waiter::Ticker)
                                          .build();
        return info;
    }

    ObjectRef other;
    std::vector<ObjectRef> children;
    int count = 0;
    bool flag = false;
    RoutineHandle ticker;

    // require ends the step when the reference is unset, naming the setting in the error, so the
    // note is written only with a live object.
    void UseOther() { note("other is " + require(other, "other").name()); }
    TimedRoutine UntilFlag() {
        // The condition reads flag through this whenever it is asked, so a test resumes the
        // routine by setting flag and playing a frame.
        co_await waitUntil([this] { return flag; });
        note("flag seen");
    }
    TimedRoutine UntilMoved() {
        // The tween is started before the wait, so that there is a move to wait for. Delay and
        // move together take 0.25 + 0.5 = 0.75 s.
        tweens().run(object(), TweenRequest::moveTo(2, 0).time(0.5f).after(0.25f));
        co_await tweenEnds(object(), TweenKind::Move);
        note("moved");
    }
    TimedRoutine UntilClipEnds() {
        auto& animator = require<SpriteAnimator>(object());
        animator.play();
        // Needs a clip that does not loop, since a looping one has no end to wait for.
        co_await animationEnds(animator);
        note("clip ended");
    }
    TimedRoutine Ticker() {
        for (;;) {
            // Waiting before counting means that starting the routine adds nothing: five frames
            // give exactly five. The wait also hands control back to the game; without it this
            // loop would never return.
            co_await nextFrame();
            ++count;
        }
    }

  private:
    // The object's name leads the line, which is how a test tells a copy's notes from those of its
    // original.
    void note(const std::string& what) { log().info(object().name() + ": " + what); }
};

struct Groundwork : ::testing::Test {
    // Declared before the game so that it is destroyed after it: the scene files outlast the game
    // that reads them.
    std::unique_ptr<SceneFolder> folder;
    std::unique_ptr<TestGame> game;

    void load(const std::string& objects) {
        folder = std::make_unique<SceneFolder>(
            Scenes{{"A", R"({"objects": [)" + objects + "]}"}, {"B", R"({"objects": []})"}});
        game = std::make_unique<TestGame>(TestGame::Options{.assets = folder->assets()});
        // Must come before begin, as the scene text names the type Waiter.
        game->runtime().registry().add(Waiter::classInfo());
        ASSERT_TRUE(game->begin());
        // Gets the first frame out of the way, so that the frames a test counts are its own.
        game->frames(1);
    }
    // The name must be in the current scene, because the result is dereferenced unchecked. The
    // reference holds only until the object is destroyed.
    SceneObject& obj(const std::string& name) { return *game->scene().findAny(name); }
    Waiter& waiter(const std::string& name) { return *obj(name).get<Waiter>(); }
    void send(const std::string& name, const std::string& message) {
        game->engine().sendMessage(obj(name), message, std::nullopt);
    }
    // Compares whole lines and looks through all those logged so far, so a line stays found once
    // it has appeared.
    bool logged(const std::string& line) {
        auto lines = game->infoLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

}  // namespace

TEST_F(Groundwork, AReferenceToADestroyedObjectReadsAsUnsetAndStopsTheStep) {
    load(R"({"name": "W", "components": [{"type": "Waiter", "other": "@Target"}]},
            {"name": "Target"})");
    // Uses the reference while its target lives, so the later error can't come from a setting that
    // was never filled.
    send("W", "UseOther");
    EXPECT_TRUE(logged("W: other is Target"));

    game->scene().destroy(obj("Target"));
    EXPECT_FALSE(waiter("W").other);  // unset from the moment it is destroyed
    game->frames(3);                  // long past its deletion
    send("W", "UseOther");
    auto errors = game->errorLines();
    // One error in all: destroying the target logs none, and only the step that uses the reference
    // does.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("setting \"other\" is not set"), std::string::npos) << errors[0];
}

TEST_F(Groundwork, RoutinesWaitOnAConditionATweenAndAClip) {
    load(R"({"name": "W", "components": [
               {"type": "SpriteRenderer", "image": "common/particle_dot"},
               {"type": "SpriteAnimator", "clips": [{"name": "once", "fps": 10, "loop": false,
                   "frames": ["common/particle_star", "common/particle_heart", "common/particle_dot"]}]},
               {"type": "Waiter"}]})");
    send("W", "UntilFlag");
    send("W", "UntilMoved");
    send("W", "UntilClipEnds");
    // Three waits now run side by side. At 0.2 s the clip, 3 pictures at 10 a second, has 0.1 s to
    // go, and the move is still 0.05 s from starting.
    game->seconds(0.2);
    EXPECT_FALSE(logged("W: flag seen"));
    EXPECT_FALSE(logged("W: moved"));  // still waiting out its delay
    waiter("W").flag = true;
    game->frames(1);
    EXPECT_TRUE(logged("W: flag seen"));
    EXPECT_FALSE(logged("W: clip ended"));

    game->seconds(0.2);  // the three-picture clip at 10 a second is over
    EXPECT_TRUE(logged("W: clip ended"));
    EXPECT_FALSE(logged("W: moved"));
    // Brings the total to about 0.82 s, past the 0.75 s that delay and move need; at the check
    // before it, about 0.42 s, the object was still on its way.
    game->seconds(0.4);  // 0.25 s delay + 0.5 s move, from 1/60 s
    EXPECT_TRUE(logged("W: moved"));
    EXPECT_FLOAT_EQ(obj("W").position().x, 2);
}

TEST_F(Groundwork, AHandleStopsOneRoutineAndTheOthersGoOn) {
    load(R"({"name": "W", "components": [{"type": "Waiter"}]})");
    auto& w = waiter("W");
    w.flag = false;
    send("W", "UntilFlag");
    // Starting the routine through the engine gives the handle that stop() needs later.
    RoutineHandle ticker = game->engine().startRoutine(w, std::string_view("Ticker"));
    ASSERT_TRUE(ticker.running());
    game->frames(5);
    EXPECT_EQ(w.count, 5);
    ticker.stop();
    EXPECT_FALSE(ticker.running());
    game->frames(5);
    EXPECT_EQ(w.count, 5);
    // UntilFlag was waiting before the ticker was stopped, so its note shows that stop() ended one
    // routine and not all those of the script.
    w.flag = true;
    game->frames(1);
    EXPECT_TRUE(logged("W: flag seen"));
}

TEST_F(Groundwork, ACopyOfALiveObjectTakesItsTreeAndCurrentValuesAndPointsIntoItself) {
    load(R"({"name": "Outside"},
            {"name": "Doll", "components": [
                {"type": "SpriteRenderer", "image": "common/particle_heart", "sortingOrder": 4},
                {"type": "Waiter", "other": "@Outside", "children": ["@Skirt", "@Outside"]}],
             "children": [{"name": "Skirt", "position": [0, -1], "components": [
                {"type": "SpriteRenderer", "image": "common/particle_star"}]}]})");
    SceneObject& doll = obj("Doll");
    waiter("Doll").count = 7;  // a value it has come to at run time
    doll.setLocalScale({0.6f, 0.6f, 1});
    // Set going before the copy is made, so that a copy which took over running tweens would turn
    // as well.
    game->engine().tweens().run(doll, TweenRequest::rotateTo(Vec3{0, 0, 90}).time(1));

    SceneObject* copy = &game->engine().instantiate(doll, {3, 1, 0});
    EXPECT_EQ(copy->name(), "Doll(Clone)");
    EXPECT_FLOAT_EQ(copy->position().x, 3);
    EXPECT_FLOAT_EQ(copy->localScale().x, 0.6f);
    ASSERT_EQ(copy->children().size(), 1u);
    // Reached through the copy's children and not by name, since a search for "Skirt" could give
    // the original's child.
    SceneObject& skirt = *copy->children()[0];
    EXPECT_EQ(skirt.get<SpriteRenderer>()->image, "common/particle_star");
    EXPECT_EQ(copy->get<SpriteRenderer>()->sortingOrder, 4);

    auto& copied = *copy->get<Waiter>();
    EXPECT_EQ(copied.count, 7);
    EXPECT_EQ(copied.other.get(), &obj("Outside"));  // outside the copy: the same object
    ASSERT_EQ(copied.children.size(), 2u);
    EXPECT_EQ(copied.children[0].get(), &skirt);  // inside the copy: the copy's own
    EXPECT_EQ(copied.children[1].get(), &obj("Outside"));
    EXPECT_EQ(waiter("Doll").children[0].get(),
              obj("Doll").children()[0].get());  // the original keeps its own

    // The copy is a new script: it runs its own routines, and the original's tween stays on it.
    game->engine().sendMessage(*copy, "UntilFlag", std::nullopt);
    // Longer than the 1 s turn, so the original has reached 90 degrees while the copy still stands
    // at 0.
    game->seconds(1.1);
    EXPECT_NEAR(doll.localRotation().z, 90, 1e-3);
    EXPECT_NEAR(copy->localRotation().z, 0, 1e-3);
    // Only the copy's routine was started, and it watches the copy's own flag.
    copied.flag = true;
    game->frames(1);
    EXPECT_TRUE(logged("Doll(Clone): flag seen"));
    EXPECT_TRUE(game->errorLines().empty());
}

TEST_F(Groundwork, AKeptObjectGoesOnMovingAndTickingAcrossALoadWhileTheSceneEnds) {
    load(R"({"name": "Kept", "components": [{"type": "Waiter"}]},
            {"name": "Left", "components": [{"type": "Waiter"}]})");
    SceneObject& kept = obj("Kept");
    game->scene().keepAcrossLoads(kept);
    // A ping-pong tween has no end of its own, so it must still be running after the load.
    game->engine().tweens().run(kept,
                                TweenRequest::scaleTo(2, 2).time(0.3f).looping(LoopType::PingPong));
    game->engine().tweens().run(obj("Left"), TweenRequest::scaleTo(2, 2).time(0.3f));
    game->engine().startRoutine(waiter("Kept"), std::string_view("Ticker"));
    game->engine().startRoutine(waiter("Left"), std::string_view("Ticker"));
    // Six frames are 0.1 s, and the whole test plays 13, about 0.22 s. The 0.3 s tween on Left
    // would therefore still be active at the end if the change of scene had not removed it, which
    // is what the count of one relies on.
    game->frames(6);
    ASSERT_TRUE(game->engine().requestLoad("B"));
    // The request alone does not change the scene; the load happens in the course of this frame.
    game->frames(1);
    ASSERT_EQ(game->scene().name(), "B");
    EXPECT_EQ(game->scene().findAny("Left"), nullptr);

    // Read after the load, so the six frames below are counted from here. The reference kept is
    // still good, as its object went over to the new scene.
    int before = waiter("Kept").count;
    float scale = kept.localScale().x;
    game->frames(6);
    EXPECT_EQ(waiter("Kept").count, before + 6);
    // The readings fall about 7 and 13 frames into an 18-frame stretch, before the ping-pong turns
    // back, so equal values would mean that it stands still.
    EXPECT_NE(kept.localScale().x, scale);
    EXPECT_TRUE(game->engine().tweens().isRunning(kept, TweenKind::Scale));
    EXPECT_EQ(game->engine().tweens().activeCount(), 1u);
    EXPECT_EQ(game->engine().routineCount(), 1u);
}

// The menu's title pulses for ever once it has slid in; kept across a load into the batter
// scene, it goes on pulsing there.
TEST(KeptObjects, TheMenuTitleGoesOnPulsingInTheNextScene) {
    TestGame game;
    ASSERT_TRUE(game.begin("MainMenu"));
    // Gives the title time to slide in and begin its pulse, which the next check confirms before
    // the title is kept.
    game.seconds(2);
    SceneObject& title = *game.scene().find("Text");
    ASSERT_TRUE(game.engine().tweens().isRunning(title, TweenKind::Scale));
    game.scene().keepAcrossLoads(title);
    ASSERT_TRUE(game.engine().requestLoad("Scene1"));
    game.frames(1);
    ASSERT_EQ(game.scene().name(), "Scene1");
    // Starting values beyond the sizes expected, so the first reading replaces both.
    float lowest = 10, highest = 0;
    for (int i = 0; i < 40; ++i) {
        game.frames(1);
        lowest = std::min(lowest, title.localScale().x);
        highest = std::max(highest, title.localScale().x);
    }
    // Compares the extremes over 40 frames, since a pulse can pass through the same size at two
    // single moments. A title that had stopped would give 0.
    EXPECT_GT(highest - lowest, 0.03f);
}

TEST(Prefabs, APrefabEntryPlacesTheFileObjectWithTheEntryOwnPlaceAndName) {
    SceneFolder folder(Scenes{{"A", R"({"objects": [
        {"name": "Host"},
        {"prefab": "Badge", "name": "Badge2", "position": [1, 2]}]})"}});
    std::filesystem::create_directories(folder.root() / "prefabs");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the game reads it.
    std::ofstream(folder.root() / "prefabs" / "Badge.json")
        << R"({"name": "Badge", "position": [5, 5],
        "components": [{"type": "SpriteRenderer", "image": "common/particle_star"},
                       {"type": "Recorder", "other": "@Host"}],
        "children": [{"name": "BadgeShine"}]})";
    TestGame game({folder.assets()});
    ASSERT_TRUE(game.begin());
    SceneObject* badge = game.scene().find("Badge2");
    ASSERT_NE(badge, nullptr);
    // The entry's [1, 2] wins over the [5, 5] in the prefab file, just as its name does; the child
    // named only in the file comes along.
    EXPECT_FLOAT_EQ(badge->position().x, 1);
    EXPECT_FLOAT_EQ(badge->position().y, 2);
    EXPECT_NE(game.scene().find("BadgeShine"), nullptr);
}

TEST(Prefabs, AMissingOrSelfContainingPrefabNamesThePlace) {
    struct Case {
        const char* prefab;  // what prefabs/Loop.json holds
        // The four scenes ask for a prefab with no file, one that holds itself, one whose entry
        // adds components, and one whose name is a path out of the folder.
        const char* scene;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {R"({"name": "L"})",                                   R"({"objects": [{"prefab": "Nope"}]})",                   "no prefab \"Nope\""},
        {R"({"name": "L", "children": [{"prefab": "Loop"}]})", R"({"objects": [{"prefab": "Loop"}]})",                   "prefab \"Loop\" contains itself"},
        {R"({"name": "L"})",                                   R"({"objects": [{"prefab": "Loop", "components": []}]})", "/objects/0/components"},
        {R"({"name": "L"})",                                   R"({"objects": [{"prefab": "../scenes/A"}]})",            "not a valid prefab name"},
    };
    // clang-format on
    for (auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // A fresh folder for each case, so that no Loop.json is left over from the one before.
        SceneFolder folder(Scenes{{"A", c.scene}});
        std::filesystem::create_directories(folder.root() / "prefabs");
        std::ofstream(folder.root() / "prefabs" / "Loop.json") << c.prefab;
        TestGame game({folder.assets()});
        EXPECT_FALSE(game.begin());
        // The message is dereferenced below, so the case stops here if begin failed without
        // leaving one.
        ASSERT_TRUE(game.engine().failure());
        EXPECT_NE(game.engine().failure()->find(c.expected), std::string::npos)
            << *game.engine().failure();
    }
}
