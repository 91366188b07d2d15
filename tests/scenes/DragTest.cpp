/*
 * Checks how a Drag component moves a prop under the finger, and what the rule tied to that prop's
 * name does on press, on each held frame and on release. Small scenes are written as JSON and
 * loaded into a running game; the tests then feed it pointer events, step frames and read back
 * positions, tweens, components and sounds. Input takes effect only as frames run, so each press,
 * move or lift is followed by at least one frame. The last test leaves simulated touch aside and
 * checks the catalogue's scene files against the names each rule looks up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/SpriteAnimator.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/ClassTable.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Camera.h"
#include "engine/scenefile/ClassRegistry.h"
#include "engine/scenefile/SceneBuilder.h"
#include "engine/script/Script.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/ToolkitButton.h"
#include "game/GameClasses.h"
#include "game/kitchen/Drag.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// Stands in for the filling scene's script: counts the calls and runs the cream as that scene does.
class CreamCounter : public Script {
  public:
    // The table is built on the first call and shared afterwards. The string given to handler() is
    // the name under which other objects can reach the method.
    static const ClassInfo& classInfo() {
        static const ClassInfo info = ClassTable<CreamCounter>("CreamCounter")
                                          .handler("CreamFilling", &CreamCounter::CreamFilling)
                                          .build();
        return info;
    }
    int calls = 0;
    void CreamFilling() {
        ++calls;
        // A cream clip that was paused goes on from where it stopped, while play() is kept for one
        // that is not paused. This runs on each frame the bag is over the cake, so it also has to
        // cope with a clip already playing.
        auto& cream = require<SpriteAnimator>(require("CakeCream"));
        if (cream.isPaused())
            cream.resume();
        else
            cream.play();
        require<ParticleEmitter>(require("CreamParticls")).play();
    }
};

// The oven button's two handlers, for the button's release message to name.
class OvenButtons : public Script {
  public:
    static const ClassInfo& classInfo() {
        static const ClassInfo info = ClassTable<OvenButtons>("OvenButtons")
                                          .handler("ONBtn_Func", &OvenButtons::ONBtn_Func)
                                          .handler("OFFBtn_Func", &OvenButtons::OFFBtn_Func)
                                          .build();
        return info;
    }
    // Both bodies are empty because the tests read only which handler name the button holds, not
    // what the handler does.
    void ONBtn_Func() {}
    void OFFBtn_Func() {}
};

// Wraps a comma-separated run of objects, so the fragments below carry neither the outer brackets
// nor a trailing comma.
std::string scene(const std::string& objects) {
    return R"({"objects": [)" + objects + "]}";
}

// The button starts disabled and names ONBtn_Func, so both changes made by a successful drop can
// be seen. Indication2 bobs from the start, and its parking place is the spot where Indication
// stands, (-5.38, 1.15).
const char* kOvenScene = R"(
  {"name": "Bowl", "position": [0, -2], "components": [
     {"type": "SpriteRenderer", "image": "batter/bowl"}, {"type": "BoxCollider2D", "size": [3, 2]}, {"type": "Drag"}]},
  {"name": "Indication", "position": [-5.38, 1.15]},
  {"name": "Indication2", "position": [0.1711418, -0.8243753], "components": [
     {"type": "MoveHelperSplash", "EndPoint": [0.17, 1.18, 0], "time": 0.2, "loopType": "pingPong"}]},
  {"name": "ONBtn", "position": [-4, 3], "components": [
     {"type": "BoxCollider2D"}, {"type": "ToolkitButton", "enabled": false, "target": "@Scene_2", "ActionUp": "ONBtn_Func"}]},
  {"name": "Scene_2", "components": [{"type": "OvenButtons"}]})";

// At 1 fps the two cream pictures last long enough for the clip to be still running after the ten
// frames the test spends over the cake. Wanderer carries a Drag under a name that has no rule.
const char* kCreamScene = R"(
  {"name": "Scene_3", "components": [{"type": "CreamCounter"}]},
  {"name": "CreamBag", "position": [-2.384616, 1.206013], "components": [
     {"type": "SpriteRenderer", "image": "batter/flour"}, {"type": "BoxCollider2D", "size": [1.5, 2]}, {"type": "Drag"}]},
  {"name": "CakeCream", "components": [
     {"type": "SpriteRenderer", "image": "batter/mix_1"},
     {"type": "SpriteAnimator", "clips": [{"name": "cream", "frames": ["batter/mix_1", "batter/mix_2"], "fps": 1, "loop": false}]}]},
  {"name": "CreamParticls", "components": [{"type": "ParticleEmitter", "image": "common/particle_dot"}]},
  {"name": "FillingSound", "components": [{"type": "SoundSource", "clip": "cream"}]},
  {"name": "Wanderer", "position": [3, 0], "components": [
     {"type": "SpriteRenderer", "image": "batter/egg"}, {"type": "BoxCollider2D"}, {"type": "Drag"}]})";

// The folder is declared before the game because members are built in that order and the game
// takes its asset paths from it.
struct DragGame {
    explicit DragGame(const char* objects)
        : folder(Scenes{{"A", scene(objects)}}), game({folder.assets()}) {
        game.runtime().registry().add(CreamCounter::classInfo());
        game.runtime().registry().add(OvenButtons::classInfo());
        // EXPECT rather than ASSERT, since a fatal assertion returns from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(game.begin()) << game.engine().failure().value_or("");
        game.frames(2);
    }
    SceneObject& obj(const std::string& name) { return *game.scene().findAny(name); }
    Vec3 at(const std::string& name) { return obj(name).position(); }
    int creamCalls() { return obj("Scene_3").get<CreamCounter>()->calls; }
    // A drag that has done its work removes its own component, so a missing Drag is the sign that
    // the prop was taken from the finger.
    bool draggable(const std::string& name) { return obj(name).get<Drag>() != nullptr; }
    // The finger goes down on the prop's middle, travels to `to` in `steps` frames and stays.
    void pressAndMove(const std::string& name, Vec2 to, int steps = 6) {
        // Read once before the press, as the prop itself moves during the loop. For the bowl going
        // from (0, -2) to (1, -0.5) in six steps, the first move is to about (0.17, -1.75), and
        // the last has k = 1 and lands on the target.
        Vec3 from = at(name);
        game.down(from.x, from.y);
        game.frames(1);
        for (int i = 1; i <= steps; ++i) {
            float k = static_cast<float>(i) / static_cast<float>(steps);
            game.move(from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k);
            game.frames(1);
        }
    }
    void lift(Vec2 at) {
        game.up(at.x, at.y);
        game.frames(1);
    }
    SceneFolder folder;
    TestGame game;
};

// Compares x and y only; depth has a test of its own.
void expectAt(Vec3 p, Vec2 want, const char* what) {
    EXPECT_NEAR(p.x, want.x, 1e-3) << what;
    EXPECT_NEAR(p.y, want.y, 1e-3) << what;
}

}  // namespace

TEST(Drag, BowlPressedHidesTheHintForGoodEvenIfLetGoAtOnce) {
    DragGame g(kOvenScene);
    // Without this check the one after the tap would also pass for a hint that had not been moving
    // at all.
    EXPECT_TRUE(g.game.engine().tweens().isRunning(g.obj("Indication2"), TweenRequest::Kind::Move));
    g.game.tapObject("Bowl");
    EXPECT_FALSE(
        g.game.engine().tweens().isRunning(g.obj("Indication2"), TweenRequest::Kind::Move));
    // One leg of the bobbing takes 0.2 seconds, so a move that was still alive would have carried
    // the hint off its parking spot by now.
    g.game.seconds(1);
    expectAt(g.at("Indication2"), {-5.38f, 1.15f}, "the hint is parked");
    EXPECT_TRUE(g.draggable("Bowl"));
}

TEST(Drag, BowlLetGoShortOfTheOvenGlidesToItsOwnSpotAndStaysDraggable) {
    DragGame g(kOvenScene);
    g.pressAndMove("Bowl", {1, -0.5f});
    expectAt(g.at("Bowl"), {1, -0.5f}, "follows the finger");
    g.lift({1, -0.5f});
    g.game.seconds(0.3);
    expectAt(g.at("Bowl"), {0.0f, -2.0f}, "back on the counter, where it came in");
    EXPECT_TRUE(g.draggable("Bowl"));
    // The button staying off shows that the oven rule did not fire on the way.
    EXPECT_FALSE(g.obj("ONBtn").get<ToolkitButton>()->enabled());
}

TEST(Drag, BowlInTheOvenIsTakenFromTheFingerAndArmsTheOvenButton) {
    DragGame g(kOvenScene);
    g.pressAndMove("Bowl", {0.5f, 1.5f}, 10);
    EXPECT_FALSE(g.draggable("Bowl"));
    g.game.move(-3, -3);  // the finger goes on; the bowl does not follow
    g.game.seconds(0.3);
    expectAt(g.at("Bowl"), {0.01477483f, 0.4276491f}, "slid into the oven");
    EXPECT_NEAR(g.obj("Bowl").localScale().x, 0.5f, 1e-3);
    EXPECT_NEAR(g.obj("Bowl").localScale().y, 0.3f, 1e-3);
    // Moved four units to the right of its start at x = -5.38, with y unchanged.
    expectAt(g.at("Indication"), {-1.38f, 1.15f}, "the hint points at the oven button");
    auto* button = g.obj("ONBtn").get<ToolkitButton>();
    EXPECT_TRUE(button->enabled());
    EXPECT_EQ(button->actionUp(), "OFFBtn_Func");
    g.lift({-3, -3});
    EXPECT_NEAR(g.at("Bowl").y, 0.4276491f, 1e-3);  // no release rule for a spent drag
}

TEST(Drag, CreamBagShrinksOnTheFirstStepCreamsOverTheCakeAndPausesOffIt) {
    DragGame g(kCreamScene);
    Vec3 home = g.at("CreamBag");
    g.game.down(home.x, home.y);
    g.game.frames(1);
    // Time for the shrink to finish while the finger rests on the bag.
    g.game.seconds(0.3);
    EXPECT_NEAR(g.obj("CreamBag").localScale().x, 0.8f, 1e-3);
    EXPECT_EQ(g.creamCalls(), 0);  // its home lies outside the cake

    g.game.move(0, 0);
    g.game.frames(10);
    EXPECT_EQ(g.creamCalls(), 10);  // every frame over the cake, still or not
    auto& cream = *g.obj("CakeCream").get<SpriteAnimator>();
    EXPECT_TRUE(cream.isPlaying());
    EXPECT_FALSE(cream.isPaused());
    EXPECT_TRUE(g.obj("FillingSound").get<SoundSource>()->isPlaying());

    // Exactly on the cake's top edge (y = 2) is off the cake.
    auto& input = g.game.engine().input();
    const Camera& camera = g.game.engine().camera();
    Vec3 offset = g.obj("CreamBag").get<Drag>()->offset;
    // The bag sits at the finger's world position plus its grab offset, so this solves for the
    // screen point that puts it at (0, 2).
    Vec2 guess = camera.worldToScreen({-offset.x, 2 - offset.y, 0});
    std::optional<Vec2> onEdge;
    // The round trip through the camera can miss 2 by a rounding error, and a bag a hair below the
    // edge would count as on the cake. The search therefore tries neighbouring float values of y,
    // up to 2000 of them, until the result equals 2 exactly. Screen y grows downwards, so it moves
    // down in the world.
    for (float y = guess.y, k = 0; k < 2000 && !onEdge; ++k, y = std::nextafter(y, 1e9f))
        if (camera.screenToWorld({guess.x, y, 0}).y + offset.y == 2.0f) onEdge = Vec2{guess.x, y};
    ASSERT_TRUE(onEdge.has_value());
    input.pointer(Input::Phase::Move, {guess.x, guess.y + 40});  // back in, a little lower
    g.game.frames(1);
    input.pointer(Input::Phase::Move, *onEdge);
    g.game.frames(2);
    // Confirms that the bag itself, and not just the arithmetic above, stands exactly on the edge
    // before the pause is judged.
    ASSERT_EQ(g.at("CreamBag").y, 2.0f);
    // Ten calls from before plus one for the frame back inside; the two frames on the edge add
    // none.
    EXPECT_EQ(g.creamCalls(), 11);
    EXPECT_TRUE(cream.isPaused());
    EXPECT_FALSE(g.obj("CreamParticls").get<ParticleEmitter>()->isPlaying());
    EXPECT_FALSE(g.obj("FillingSound").get<SoundSource>()->isPlaying());

    input.pointer(Input::Phase::Up, *onEdge);
    g.game.frames(1);
    g.game.seconds(0.3);
    expectAt(g.at("CreamBag"), {-2.384616f, 1.206013f}, "home again");
    EXPECT_NEAR(g.obj("CreamBag").localScale().x, 1.0f, 1e-3);
    EXPECT_TRUE(cream.isPaused());
    EXPECT_TRUE(g.draggable("CreamBag"));
}

TEST(Drag, APropNoRuleNamesOnlyFollowsTheFingerAndStaysWhereLetGo) {
    DragGame g(kCreamScene);
    g.pressAndMove("Wanderer", {-1, -1});
    g.lift({-1, -1});
    g.game.seconds(0.5);
    expectAt(g.at("Wanderer"), {-1, -1}, "left where it was let go");
    EXPECT_TRUE(g.draggable("Wanderer"));
    // A name without a rule is an ordinary case and must not be logged as an error.
    EXPECT_EQ(g.game.errorLines(), std::vector<std::string>{});
}

TEST(Drag, KeepsItsGrabOffsetAndItsDepth) {
    DragGame g(kCreamScene);
    auto& prop = g.obj("Wanderer");
    // A depth other than zero, so that a drag which flattened z would be noticed.
    prop.setPosition({3, 0, 0.25f});
    g.game.down(3.4f, -0.3f);  // off-centre, inside the collider
    g.game.frames(1);
    // The grab at (3.4, -0.3) on a prop at (3, 0) gives an offset of (-0.4, 0.3); added to (1.4,
    // 1.7) it makes (1, 2).
    g.game.move(1.4f, 1.7f);
    g.game.frames(1);
    EXPECT_NEAR(prop.position().x, 1.0f, 1e-3);
    EXPECT_NEAR(prop.position().y, 2.0f, 1e-3);
    EXPECT_FLOAT_EQ(prop.position().z, 0.25f);
}

TEST(Drag, HidesTheCursorWhileHeldAndRaisesItsThreeNotifications) {
    DragGame g(kCreamScene);
    auto& drag = *g.obj("Wanderer").get<Drag>();
    int downs = 0, moves = 0, ups = 0;
    drag.ActionDownEvent.subscribe([&] { ++downs; });
    drag.ActionMoveEvent.subscribe([&] { ++moves; });
    drag.ActionUpEvent.subscribe([&] { ++ups; });
    auto& input = g.game.engine().input();
    g.pressAndMove("Wanderer", {1, 1}, 3);
    EXPECT_FALSE(input.cursorVisible());
    g.lift({1, 1});
    EXPECT_TRUE(input.cursorVisible());
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(moves, 5);  // the press frame, three moves, the release frame
    EXPECT_EQ(ups, 1);
}

TEST(Drag, CursorComesBackWhenTheDragIsTakenOffMidTouch) {
    DragGame g(kOvenScene);
    g.pressAndMove("Bowl", {0.5f, 1.5f}, 10);  // into the oven: the bowl's drag removes itself
    // The finger is still down here, so the cursor's return comes from the component's removal and
    // not from a release.
    EXPECT_TRUE(g.game.engine().input().cursorVisible());
}

TEST(Drag, AQuickFlickThatLiftsOverTheTargetReachesIt) {
    DragGame g(kOvenScene);
    Vec3 from = g.at("Bowl");
    g.game.down(from.x, from.y);
    g.game.frames(1);
    // Only the position carried by the release itself can bring the bowl over the oven, so it has
    // to be applied before the drag ends.
    g.game.up(0.5f, 1.5f);  // no frame in between shows the finger over the oven
    g.game.frames(1);
    EXPECT_FALSE(g.draggable("Bowl"));
    EXPECT_TRUE(g.obj("ONBtn").get<ToolkitButton>()->enabled());
}

// The rule for a prop finds its partners by name: every scene that places a Drag on a prop holds
// what that prop's rule looks up.
TEST(Drag, EveryPropCarryingItInAShippedSceneFindsWhatItsRuleLooksUp) {
    ClassRegistry registry;
    registerGameClasses(registry);
    AssetPaths assets = realAssets();
    SceneBuilder builder{registry, assets};
    // Not begun; it only supplies the catalogue of scenes.
    TestGame game;
    int placed = 0;
    for (auto& entry : game.engine().catalogue().entries()) {
        auto built = builder.loadFile(assets.scene(entry.file));
        std::set<std::string> names;
        std::vector<std::string> props;
        for (auto& root : built.roots)
            root->forEachInTree([&](SceneObject& o) {
                // Names are gathered from every tree of the scene before any lookup is checked,
                // because a partner may come after the prop that needs it.
                names.insert(o.name());
                if (o.get<Drag>()) props.push_back(o.name());
            });
        for (auto& prop : props) {
            ++placed;
            for (auto& wanted : Drag::looksUpFor(prop))
                EXPECT_TRUE(names.count(wanted))
                    << entry.file << ": the Drag on \"" << prop << "\" looks up \"" << wanted
                    << "\", which the scene does not have";
        }
    }
    // With no Drag found the loops above would check nothing and still pass, so a minimum count is
    // required.
    EXPECT_GE(placed, 7);  // the six ingredients and the mixer at least
}
