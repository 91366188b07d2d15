/*
 * Runs the small effect scripts inside headless games and checks their visible results: pictures
 * changed, sounds and particle bursts started, a panel hidden, a sorting order set. Scenes are
 * written as JSON text and wrapped in Game, which registers the script classes before it loads the
 * first scene. Time passes only when a test steps the game, so moments can be compared to within a
 * frame. Results come from the scene objects, from the game's event log and from its info and
 * error lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/particles/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "game/effects/Click_Particle_Script.h"
#include "game/effects/HidePanel.h"
#include "game/effects/ParicleRendering.h"
#include "game/effects/Toggle_Sprite.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

std::string scene(const std::string& objects) {
    return R"({"objects": [)" + objects + "]}";
}

// Scene files name components by their type, so these classes have to be registered before begin()
// loads a scene that uses them.
void registerEffects(TestGame& game) {
    auto& r = game.runtime().registry();
    r.add(Click_Particle_Script::classInfo());
    r.add(ParicleRendering::classInfo());
    r.add(Toggle_Sprite::classInfo());
    r.add(HidePanel::classInfo());
}

struct Game {
    explicit Game(Scenes scenes) : folder(std::move(scenes)), game({folder.assets()}) {
        registerEffects(game);
        EXPECT_TRUE(game.begin());
    }
    explicit Game(const std::string& objects) : Game(Scenes{{"A", scene(objects)}}) {}
    // Declared before game, which is built from folder.assets().
    SceneFolder folder;
    TestGame game;
};

constexpr const char* kRest = "common/particle_star";
constexpr const char* kAlt = "common/particle_heart";

// A SpriteRenderer wins over a UiImage. An object with neither gives an empty string at each call,
// so watch() sees no change on it.
std::string picture(const SceneObject& o) {
    if (auto* r = o.get<SpriteRenderer>()) return r->image;
    if (auto* u = o.get<UiImage>()) return u->image;
    return "";
}

struct Change {
    double t;
    std::string image;
};

// Steps to `until` (game time), noting every change of the object's picture.
std::vector<Change> watch(TestGame& game, const SceneObject& o, double until) {
    std::vector<Change> out;
    std::string last = picture(o);
    while (!game.clock().reached(until)) {
        game.frames(1);
        // last takes the new picture in the same step that records it, so a picture held for many
        // frames counts as one change. Pictures are compared once a frame; a change there and back
        // within one frame would go unseen.
        if (picture(o) != last) out.push_back({game.clock().time, last = picture(o)});
    }
    return out;
}

// The name is that of the object that plays, such as "Star", not that of the clip, such as
// "click". Times are in game time, like those from watch().
std::vector<double> soundTimes(const TestGame& game, const std::string& name) {
    std::vector<double> out;
    for (auto& e : game.events("sound"))
        if (e["name"] == name && e["action"] == "play") out.push_back(e["t"].get<double>());
    return out;
}

constexpr double kFrame = 1.0 / 60;

}  // namespace

// --- Toggle_Sprite ---------------------------------------------------------------------------

TEST(Toggle_Sprite, WithDefaultsAlternatesAtOddSecondsAndRestsWithItsSoundAtEvenOnes) {
    Game g(
        R"({"name": "Star", "components": [{"type": "SpriteRenderer", "image": "common/particle_star"},
                {"type": "SoundSource", "clip": "click"},
                {"type": "Toggle_Sprite", "spritesToToggle": ["common/particle_star", "common/particle_heart"]}]})");
    // Stopping at 4.5 leaves half an interval after the fourth change and ends before the fifth,
    // due at 5.
    auto changes = watch(g.game, *g.game.scene().find("Star"), 4.5);
    ASSERT_EQ(changes.size(), 4u);
    const std::vector<std::pair<double, const char*>> expected = {
        {1, kAlt}, {2, kRest}, {3, kAlt}, {4, kRest}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(changes[i].t, expected[i].first, 1e-4) << i;
        EXPECT_EQ(changes[i].image, expected[i].second) << i;
    }
    auto sounds = soundTimes(g.game, "Star");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_NEAR(sounds[0], 2, 1e-4);
    EXPECT_NEAR(sounds[1], 4, 1e-4);
}

TEST(Toggle_Sprite, ARandomIntervalHoldsForAWholeEnabledPeriod) {
    Game g(
        R"({"name": "Star", "components": [{"type": "SpriteRenderer", "image": "common/particle_star"},
                {"type": "Toggle_Sprite", "spritesToToggle": ["common/particle_star", "common/particle_heart"],
                 "onOffRandomly": true, "minRange": 1, "maxRange": 3}]})");
    SceneObject& star = *g.game.scene().find("Star");
    auto* toggle = star.get<Toggle_Sprite>();
    // Checks that five changes in a row keep to the interval now held, and returns that interval.
    // The window has room for exactly five: with the shortest interval, 1, it ends 5.5 after the
    // start and the sixth change is due at 6, while five overruns of a frame add up to less than
    // 0.1 of the spare 0.5.
    auto intervalsOfOnePeriod = [&](double from) {
        float t = toggle->onOffAfterTime;
        EXPECT_GE(t, 1);
        EXPECT_LE(t, 3);
        auto changes = watch(g.game, star, from + 5 * t + 0.5);
        EXPECT_EQ(changes.size(), 5u);
        double previous = from;
        for (auto& c : changes) {
            // Waits end on the first frame past their time, so each may run over by a frame.
            EXPECT_NEAR(c.t - previous, t, kFrame + 1e-4);
            // Measuring from the last change seen, not from a multiple of t, keeps the overruns
            // from adding up.
            previous = c.t;
        }
        return t;
    };
    float first = intervalsOfOnePeriod(0);
    star.setActive(false);
    // Five changes from rest end on the alternate picture, and a new period's first change goes to
    // the alternate too. Without this reset watch() would find four changes, not five.
    star.get<SpriteRenderer>()->image = kRest;  // so that the new period's first change shows
    star.setActive(true);
    float second = intervalsOfOnePeriod(g.game.clock().time);
    EXPECT_NE(first, second) << "a new period draws again";
}

TEST(Toggle_Sprite, HiddenWhileShowingTheAlternateItKeepsItUntilTwoIntervalsAfterShownAgain) {
    Game g(
        R"({"name": "Star", "components": [{"type": "SpriteRenderer", "image": "common/particle_star"},
                {"type": "Toggle_Sprite", "spritesToToggle": ["common/particle_star", "common/particle_heart"]}]})");
    SceneObject& star = *g.game.scene().find("Star");
    // At 1.5 the change to the alternate at 1 is done and the return at 2 is still to come.
    g.game.until(1.5);
    ASSERT_EQ(picture(star), kAlt);
    star.setActive(false);
    g.game.until(2.25);  // the old schedule would have rested it at 2
    EXPECT_EQ(picture(star), kAlt);
    double shown = g.game.clock().time;
    star.setActive(true);
    // One interval after being shown the script sets the alternate picture, which is already
    // there, so watch() notes nothing. The return to rest after the second interval is the only
    // change it can see within 2.5 seconds.
    auto changes = watch(g.game, star, shown + 2.5);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NEAR(changes[0].t, shown + 2, kFrame + 1e-4);
    EXPECT_EQ(changes[0].image, kRest);
}

TEST(Toggle_Sprite, WorksOnAUiImageAndStopsAtTheFirstChangeWithoutTwoPicturesOrAPicture) {
    Game g(R"({"name": "Ui", "components": [{"type": "UiImage", "image": "common/particle_star"},
                {"type": "Toggle_Sprite", "spritesToToggle": ["common/particle_star", "common/particle_heart"]}]},
              {"name": "Single", "components": [{"type": "SpriteRenderer", "image": "common/particle_dot"},
                {"type": "Toggle_Sprite", "spritesToToggle": ["common/particle_star"]}]},
              {"name": "Bare", "components": [
                {"type": "Toggle_Sprite", "spritesToToggle": ["common/particle_star", "common/particle_heart"]}]})");
    auto& scene = g.game.scene();
    // In 3.5 seconds three changes fall due. The other two objects run through the same time, so
    // two error lines in all mean that each of them stopped at its first fault and did not repeat
    // it.
    auto changes = watch(g.game, *scene.find("Ui"), 3.5);
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(picture(*scene.find("Single")), "common/particle_dot");
    auto errors = g.game.errorLines();
    ASSERT_EQ(errors.size(), 2u) << "one fault each, at the first change only";
    EXPECT_NE(errors[0].find("\"Single\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("\"Bare\""), std::string::npos) << errors[1];
}

// --- HidePanel -------------------------------------------------------------------------------

TEST(HidePanel, HidesItsPanelOnceAFifthOfASecondAfterTheFirstOfTwoQuickTaps) {
    Game g(
        R"({"name": "Panel", "components": [{"type": "HidePanel"}, {"type": "Recorder"}], "children": [
                {"name": "Close", "components": [{"type": "BoxCollider2D"},
                  {"type": "ToolkitButton", "target": "@Panel", "ActionUp": "PanelOff"}]}]})");
    auto& game = g.game;
    SceneObject& panel = *game.scene().find("Panel");
    game.frames(1);
    game.tap(0, 0);  // PanelOff in the second of these frames
    double tapped = game.clock().time;
    game.tap(0, 0);
    // The second tap takes two more frames. If it started the wait over, the panel would go at
    // about tapped + 0.233 and still be up at the check at tapped + 0.2.
    game.until(tapped + 0.2 - kFrame);
    EXPECT_TRUE(panel.activeSelf());
    game.until(tapped + 0.2);
    EXPECT_FALSE(panel.activeSelf());
    // Gives a wait begun by the second tap time to run out, so that a second hiding would show up
    // in the count of disable lines.
    game.seconds(1);
    auto lines = game.infoLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Panel:disable"), 1);
    EXPECT_TRUE(game.errorLines().empty());
}

// --- Click_Particle_Script and ParicleRendering ---------------------------------------------

namespace {
// Kept as text because the same emitter stands in both scenes of the click test and in the sorting
// test.
constexpr const char* kBurst =
    R"({"type": "ParticleEmitter", "image": "common/particle_sparkle", "burst": 4, "rate": 0, "loop": false, "duration": 0})";

// Touch points go through screen pixels and back, so they come back a hair off.
void expectAt(Vec3 actual, Vec3 expected, const char* why = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << why;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << why;
    // A screen point carries no depth, so z has no rounding to forgive and is compared exactly.
    EXPECT_EQ(actual.z, expected.z) << why;
}

// Counts over the whole run, scene loads included: the click test expects 1 in scene A and 2 after
// its tap in scene B.
size_t plays(const TestGame& game) {
    size_t n = 0;
    for (auto& e : game.events("particles"))
        if (e["name"] == "EatParticls" && e["action"] == "play") ++n;
    return n;
}
}  // namespace

TEST(Click_Particle_Script, StartsTheBurstWhereAFingerLandsAndOnlyThere) {
    Game g(Scenes{
        {"A", scene(std::string(
                        R"({"name": "Clicker", "components": [{"type": "Click_Particle_Script"}]},
                                             {"name": "Holder", "position": [1, 1], "children": [
                                               {"name": "EatParticls", "components": [)") +
                    kBurst + "]}]}")},
        {"B", scene(std::string(R"({"name": "EatParticls", "components": [)") + kBurst + "]}")}});
    auto& game = g.game;
    game.frames(1);
    game.down(2, -1);
    game.frames(1);
    SceneObject* sparkle = game.scene().find("EatParticls");
    expectAt(sparkle->localPosition(), {2, -1, 0});
    // Holder stands at (1, 1), so the local position (2, -1) comes out at (3, 0) in the world.
    expectAt(sparkle->position(), {3, 0, 0},
             "placed by its local position, so offset by its parent");
    EXPECT_EQ(plays(game), 1u);
    auto* clicker = game.scene().find("Clicker")->get<Click_Particle_Script>();
    // The test gives touches in world units, while mousex and mousey hold screen pixels.
    // Converting the same point with the game's own camera gives the values to expect;
    // mouseposition is the touch turned back into world units.
    Vec2 screen = game.engine().camera().worldToScreen({2, -1, 0});
    EXPECT_EQ(clicker->mousex, screen.x);
    EXPECT_EQ(clicker->mousey, screen.y);
    EXPECT_NEAR(clicker->mouseposition.x, 2, 1e-4);
    EXPECT_NEAR(clicker->mouseposition.y, -1, 1e-4);

    for (int i = 0; i < 5; ++i) {  // held and dragged: nothing more
        game.move(-2.0f + static_cast<float>(i), 0.5f);
        game.frames(1);
    }
    game.up(0, 0);
    game.frames(1);
    EXPECT_EQ(plays(game), 1u);
    expectAt(sparkle->localPosition(), {2, -1, 0});

    // Scene B has no Clicker of its own, so finding one there proves that the object was carried
    // over the load.
    game.engine().requestLoad("B");
    game.frames(1);
    ASSERT_EQ(game.scene().name(), "B");
    ASSERT_NE(game.scene().find("Clicker"), nullptr) << "the click effect outlives its scene";
    game.tap(-3, 2);
    // The emitter is looked up again because sparkle pointed to the one in scene A. This one has
    // no parent, so its world position is the touch point itself.
    expectAt(game.scene().find("EatParticls")->position(), {-3, 2, 0});
    EXPECT_EQ(plays(game), 2u);
    EXPECT_TRUE(game.errorLines().empty());
}

TEST(Click_Particle_Script, InAScenewithoutTheEmitterATouchDoesNothingElse) {
    Game g(R"({"name": "Clicker", "components": [{"type": "Click_Particle_Script"}]})");
    g.game.frames(1);
    g.game.tap(0, 0);
    EXPECT_TRUE(g.game.events("particles").empty());
    EXPECT_TRUE(g.game.errorLines().empty());
}

TEST(ParicleRendering, SortsTheEmitterOrElseTheSpriteOfItsObject) {
    Game g(std::string(R"({"name": "Fx", "components": [)") + kBurst +
           R"(, {"type": "ParicleRendering", "sortingorder": 7}]},
              {"name": "Spr", "components": [{"type": "SpriteRenderer", "image": "common/particle_dot", "sortingOrder": 3},
                {"type": "ParicleRendering", "sortingorder": -2}]})");
    g.game.frames(1);
    // Each object has just one of the two components, so both choices of the script are covered.
    // Spr starts with an order of 3, which shows that the script's value replaces one set in the
    // scene.
    EXPECT_EQ(g.game.scene().find("Fx")->get<ParticleEmitter>()->sortingOrder, 7);
    EXPECT_EQ(g.game.scene().find("Spr")->get<SpriteRenderer>()->sortingOrder, -2);
}
