/*
 * Runs the game's outer parts in a test game whose clock moves by frames: the splash and its scene
 * change, the state kept in GameManager, the loading cover, web links behind the grown-ups' gate,
 * and the build settings that form the store address. Tests drive the game with frames, seconds or
 * until, then read the scene, the storage and the recorded events and log lines. Results are
 * looked at after the frames that produce them, so the exact frame counts matter.
 */
#include <gtest/gtest.h>

#include "engine/audio/SoundSource.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/GameManager.h"
#include "game/flow/loading_screen.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

TEST(Splash, WritesSoundOnThenLoadsTheMenuAfterItsTimeKeepingTheMusicOnce) {
    // Sounds start switched off, so that the splash's write of 1 shows as a change.
    TestGame game({.settings = {{"sounds", 0}, {"escbtn", 1}}});
    ASSERT_TRUE(game.begin());
    EXPECT_EQ(game.scene().buildIndex(), 0);
    auto* switcher = game.scene().find("SplashSwitch");
    ASSERT_NE(switcher, nullptr);
    int delay = 3;
    game.frames(1);  // the start step
    EXPECT_EQ(game.storage().values["sounds"], 1);
    EXPECT_EQ(game.storage().values["escbtn"], 1);  // the splash touches nothing else
    // Taken after the start step, because the splash counts its delay from there and not from
    // begin.
    double started = game.clock().time;
    // Looks just before and just after the delay, so both an early and a late scene change are
    // caught.
    game.until(started + delay - 0.1);
    EXPECT_EQ(game.scene().buildIndex(), 0);
    game.until(started + delay + 0.05);
    ASSERT_EQ(game.scenesLoaded(), (std::vector<std::string>{"Splash", "MainMenu"}));
    auto menu = game.events("scene")[1];
    EXPECT_EQ(menu["index"], 1);
    EXPECT_NEAR(menu["t"].get<double>(), started + delay, 1e-4);

    int music = 0;
    // Counts through the whole scene because find returns a single object and would hide a second
    // music player.
    game.scene().forEachObject([&](SceneObject& o) { music += o.name() == "BgMusic"; });
    EXPECT_EQ(music, 1);
    auto* bg = game.scene().find("BgMusic");
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(bg->get<SoundSource>()->isPlaying());
    EXPECT_EQ(game.scene().find("Logo"), nullptr);
}

TEST(GameManager, StartsWithItsInitialValuesAndOutlivesScenes) {
    TestGame game;
    auto& gm = GameManager::Instance(game.engine().state());
    EXPECT_FALSE(gm.cakeCheck);
    EXPECT_FALSE(gm.dollCheck);
    EXPECT_FALSE(gm.bolCheck);
    EXPECT_EQ(gm.eatCount, 0);
    EXPECT_FALSE(gm.timerchek);
    EXPECT_EQ(gm.showtim, 0.0f);
    EXPECT_FALSE(gm.b_isEating);
    gm.eatCount = 12;
    game.begin();
    // Longer than the splash's 3 s delay, so the main menu has replaced the first scene by now.
    game.seconds(4);  // through a scene change
    // The address is compared as well as the value: a new object with the count copied over would
    // leave old references dangling.
    EXPECT_EQ(&GameManager::Instance(game.engine().state()), &gm);
    EXPECT_EQ(GameManager::Instance(game.engine().state()).eatCount, 12);

    // The first game still exists with its count of 12, so this also shows that the state belongs
    // to an engine and not to the process.
    TestGame next;  // a new game starts clean
    EXPECT_EQ(GameManager::Instance(next.engine().state()).eatCount, 0);
}

namespace {

// Builds a scene with a cover whose bar starts at the given fill and whose midway object starts
// inactive. The names behind the @ signs tie the component to its two children.
std::string coverScene(float fill) {
    return R"({"objects": [
      {"name": "Cover", "components": [{"type": "loading_screen", "bar": "@Bar", "midway_object": "@Midway"}],
       "children": [
         {"name": "Bar", "components": [{"type": "UiImage", "image": "common/particle_dot", "fillAmount": )" +
           std::to_string(fill) + R"(}]},
         {"name": "Midway", "active": false}]}]})";
}

struct Cover {
    TestGame game;
    // These pointers belong to the loaded scene and hold only while it stays loaded. Hiding the
    // cover does not remove it, so the tests can still ask about it afterwards.
    SceneObject* cover;
    SceneObject* midway;
    UiImage* bar;
    // The game reads its assets from the folder, so the tests create the folder first and it is
    // destroyed last.
    explicit Cover(SceneFolder& folder) : game({folder.assets()}) {
        game.begin();
        cover = game.scene().findAny("Cover");
        midway = game.scene().findAny("Midway");
        bar = game.scene().findAny("Bar")->get<UiImage>();
    }
    // Counts the cover's log line, which tells a step that ran once from one that ran again or not
    // at all.
    int working() const {
        int n = 0;
        for (auto& l : game.infoLines()) n += l == "working well";
        return n;
    }
};

}  // namespace

TEST(LoadingScreen, FillsInFramesHoldsAtTheMidwayMarkAndHidesWhenFull) {
    SceneFolder folder(Scenes{{"A", coverScene(0)}});
    Cover c(folder);
    // The frames add up to 105 + 1 + 90 + 35 + 1: the midway object appears in frame 106 and the
    // cover hides in frame 232. Each pair of checks brackets the exact frame, so a change in fill
    // speed or hold time shows up here.
    c.game.frames(105);
    EXPECT_FALSE(c.midway->activeSelf());
    c.game.frames(1);  // the 106th filling frame
    EXPECT_TRUE(c.midway->activeSelf());
    // The bar moves in steps and passes the mark a little, so the hold is checked against the
    // value reached and not against the mark.
    float held = c.bar->fillAmount();
    EXPECT_GT(held, loading_screen::kMidwayMark);
    c.game.frames(90);  // 1.5 s of holding
    EXPECT_FLOAT_EQ(c.bar->fillAmount(), held);
    c.game.frames(35);
    EXPECT_TRUE(c.cover->activeSelf());
    c.game.frames(1);  // 36 frames after the hold
    EXPECT_FALSE(c.cover->activeSelf());
    EXPECT_FLOAT_EQ(c.bar->fillAmount(), 1.0f);
    EXPECT_TRUE(c.midway->activeSelf());  // never hidden again by the cover
    // Half a second more, to show that a hidden cover does not log its line again.
    c.game.frames(30);
    EXPECT_EQ(c.working(), 1);
}

TEST(LoadingScreen, AFullBarNeitherFillsNorHides) {
    SceneFolder folder(Scenes{{"A", coverScene(1)}});
    Cover c(folder);
    // Well beyond the 232 frames that an empty bar needs to fill and hide.
    c.game.frames(300);
    EXPECT_TRUE(c.cover->activeSelf());
    EXPECT_FALSE(c.midway->activeSelf());
    EXPECT_EQ(c.working(), 0);
}

TEST(LoadingScreen, ABarAboveTheFullMarkRunsBothStepsInItsFirstFrame) {
    SceneFolder folder(Scenes{{"A", coverScene(0.995f)}});
    Cover c(folder);
    // One frame is enough for both steps: this bar starts beyond the midway mark too, and the
    // cover hides without the 1.5 s hold.
    c.game.frames(1);
    EXPECT_TRUE(c.midway->activeSelf());
    EXPECT_FALSE(c.cover->activeSelf());
    EXPECT_EQ(c.working(), 1);
}

TEST(Links, OnlyWebAddressesLeaveTheGameAndOnlyPastTheGrownUpsGate) {
    TestGame game;
    game.begin();
    auto& links = game.runtime().links();
    // Four addresses are turned away but three error lines are expected, so one refusal is silent.
    // The gate must not even appear for them.
    links.open("");
    links.open("file:///etc/passwd");
    links.open("javascript:alert(1)");
    links.open("https://example.org/a b");
    EXPECT_FALSE(game.runtime().gate()->open());
    EXPECT_EQ(game.errorLines().size(), 3u);

    links.open("https://example.org/privacy");
    ASSERT_TRUE(game.runtime().gate()->open());
    // While the gate is showing, the address only waits; it goes out once the gate is passed.
    EXPECT_TRUE(game.linkSystem().opened.empty());
    ASSERT_TRUE(game.passGate());
    // The scheme is accepted in capitals as well: the gate appears for this address too, and the
    // wrong answer cancels it.
    links.open("HTTP://example.org/x");
    ASSERT_TRUE(game.passGate(false));  // a wrong answer sends the child back to the game
    links.open("https://example.org/y");
    game.back();
    // The back key takes effect in the next frame, so the gate is checked after that.
    game.frames(1);
    EXPECT_FALSE(game.runtime().gate()->open());

    EXPECT_EQ(game.linkSystem().opened, (std::vector<std::string>{"https://example.org/privacy"}));
    auto traced = game.events("link");
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0]["url"], "https://example.org/privacy");
    // Three accepted addresses give three pairs: one passed, one cancelled by the wrong answer and
    // one by the back key.
    std::vector<std::string> gate;
    for (auto& e : game.events("gate")) gate.push_back(e["action"]);
    EXPECT_EQ(gate, (std::vector<std::string>{"shown", "passed", "shown", "cancelled", "shown",
                                              "cancelled"}));
}

TEST(Links, TheGateLeavesWithItsSceneAndOpensNothing) {
    TestGame game;
    game.begin();
    game.runtime().links().open("https://example.org/privacy");
    // Changes the scene while the gate still waits for an answer. The address has to be dropped
    // with the gate and not opened later in the new scene.
    game.engine().requestLoad(1);
    game.frames(2);
    EXPECT_FALSE(game.runtime().gate()->open());
    EXPECT_TRUE(game.linkSystem().opened.empty());
}

TEST(Links, WithTheGateSwitchedOffInTheBuildAddressesLeaveAtOnce) {
    BuildSettings build;
    build.parentalGate = false;
    TestGame game({.build = build});
    game.begin();
    game.runtime().links().open("https://example.org/privacy");
    // Without the gate there is no gate object at all, so callers must test the pointer before
    // using it. The address has already gone out, with no frame run after open.
    EXPECT_EQ(game.runtime().gate(), nullptr);
    EXPECT_EQ(game.linkSystem().opened, (std::vector<std::string>{"https://example.org/privacy"}));
}

TEST(BuildSettings, ThePackageIdentifierAndStoreHostAreCheckedBeforeTheyMakeAnAddress) {
    TempDir dir;
    struct Case {
        const char* json;
        bool ok;
    };
    // Each case sets a single key and leaves the others at their defaults. Characters that could
    // change the address, such as & or ? or a slash in the identifier, are refused, and so are a
    // value of the wrong type and an unknown key.
    for (Case c : {Case{R"({"packageId": "org.example.cake_day"})", true},
                   Case{R"({"packageId": "org.example&evil=1"})", false},
                   Case{R"({"packageId": "a/../b"})", false},
                   Case{R"({"storeWeb": "https://store.example.org/?x"})", false},
                   Case{R"({"storeWeb": "https://store.example.org/"})", true},
                   Case{R"({"packageId": 3})", false}, Case{R"({"unknown": 1})", false}}) {
        dir.write("build.json", c.json);
        if (c.ok) {
            auto s = BuildSettings::load(dir / "build.json");
            // rfind with position 0 can match only at the start, so a result of 0 means the
            // address begins with this text. The store host ending in a slash must not produce a
            // double slash.
            EXPECT_EQ(
                s.appDetailsAddress().rfind("https://store.example.org/store/apps/details?id=", 0),
                0u)
                << c.json;
        } else {
            EXPECT_THROW(BuildSettings::load(dir / "build.json"), std::runtime_error) << c.json;
        }
    }
}
