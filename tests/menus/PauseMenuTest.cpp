/*
 * Taps through the pause panel and the grown-ups' panel behind it, and checks scale, button
 * states, stored values and the scene and link events the game records. Pause starts a fresh game
 * on three small scenes, GrownUps goes on from there through the gate, and the placement tests use
 * the game's own scenes. Delays count from the tap: a test reads now() right after it, then steps
 * to just before and just after the moment it expects.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioOutput.h"
#include "engine/ui/ToolkitButton.h"
#include "game/menus/Paused_Menu1.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// The real pause panel, in a small game of three scenes: a first scene, the menu, and a cooking
// scene at build index 2 that carries the panel. The links are filled as the menu would have.
constexpr const char* kWithPanel = R"({"objects": [
    {"name": "Background", "components": [{"type": "SpriteRenderer", "image": "menu/menu_bg", "sortingOrder": -100}]},
    {"name": "Links", "components": [{"type": "LinkIds"}]},
    {"prefab": "PausePanel"}]})";
// Only a place to arrive at: it has no panel, so a test must enter another scene before it can
// open one.
constexpr const char* kMenu = R"({"objects": [
    {"name": "Background", "components": [{"type": "SpriteRenderer", "image": "menu/menu_bg"}]}]})";

struct Pause : ::testing::Test {
    // The order here gives the build indices the tests expect: First 0, MainMenu 1, Scene1 2.
    // Moving an entry changes where a step back leads.
    SceneFolder folder{Scenes{{"First", kWithPanel}, {"MainMenu", kMenu}, {"Scene1", kWithPanel}}};
    // Declared after the folder whose assets it is given, so it is destroyed before it.
    std::unique_ptr<TestGame> game;

    void SetUp() override { enter("Scene1"); }
    // Replaces the whole game, so events, storage and clock start afresh and references into the
    // former game are dead. A failed ASSERT_ leaves only this helper, not the test that called it.
    void enter(const std::string& scene) {
        game = std::make_unique<TestGame>(
            TestGame::Options{.assets = folder.assets(), .settings = {{"sounds", 1}}});
        ASSERT_TRUE(game->begin(scene));
        game->frames(2);
    }
    // The name must exist in the scene. Hidden objects have to be found as well, or shown() could
    // not answer false for them.
    SceneObject& obj(const std::string& name) { return *game->scene().findAny(name); }
    bool shown(const std::string& name) { return obj(name).activeInHierarchy(); }
    bool buttonOn(const std::string& name) { return obj(name).get<ToolkitButton>()->enabled(); }
    // Reads y alone, the axis that ends at 1.5 when the panel is open; x stops at 1.2.
    float panelScale() { return obj("P_Bg").localScale().y; }
    double now() { return game->clock().time; }
    void openPanel() { game->tapObject("Paused_Menu"); }
    void closePanel() { game->tapObject("P_Resume_X"); }
    // Drops the first scene event, which is the load made by begin. After a tap on Home the events
    // are Scene1 and MainMenu, and this returns MainMenu alone.
    std::vector<nlohmann::json> loads() {
        auto all = game->events("scene");
        return {all.begin() + 1, all.end()};
    }
    bool logged(const std::string& line) {
        auto info = game->infoLines();
        return std::find(info.begin(), info.end(), line) != info.end();
    }
};

}  // namespace

TEST_F(Pause, OpensToItsStretchedSizeAndHandsTheTapsToTheCloseButton) {
    EXPECT_EQ(obj("P_Bg").localScale(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(buttonOn("Paused_Menu"));
    EXPECT_FALSE(buttonOn("P_Resume_X"));
    closePanel();  // shrunk to nothing: the close button cannot even be hit
    EXPECT_EQ(panelScale(), 0.0f);

    openPanel();
    // Read before any further time passes: the two buttons swap with the tap, not when the growth
    // ends.
    EXPECT_FALSE(buttonOn("Paused_Menu"));
    EXPECT_TRUE(buttonOn("P_Resume_X"));
    game->seconds(0.6);
    EXPECT_NEAR(obj("P_Bg").localScale().x, 1.2f, 1e-4);
    EXPECT_NEAR(obj("P_Bg").localScale().y, 1.5f, 1e-4);
    EXPECT_NEAR(obj("P_Bg").localScale().z, 1.0f, 1e-4);

    openPanel();  // the pause button is off while the panel is open: nothing changes
    EXPECT_NEAR(panelScale(), 1.5f, 1e-4);

    closePanel();
    EXPECT_TRUE(buttonOn("Paused_Menu"));
    EXPECT_FALSE(buttonOn("P_Resume_X"));
    game->seconds(0.6);
    EXPECT_EQ(obj("P_Bg").localScale(), (Vec3{0, 0, 0}));
}

TEST_F(Pause, OpeningAndClosingReplaceEachOtherFromWhereThePanelHasGot) {
    // Taps in two halves, so the scale can be read in the frame before the release takes effect.
    auto tapAndWatch = [&](const std::string& button, float& before, std::vector<float>& after) {
        // Read once, so the press and the lift land on the same point while the panel is still
        // growing.
        Vec3 at = obj(button).position();
        game->down(at.x, at.y);
        game->frames(1);
        before = panelScale();
        game->up(at.x, at.y);
        after.clear();
        // 36 frames are 0.6 s at 60 frames a second, enough for the shrink to end.
        for (int f = 0; f < 36; ++f) {
            game->frames(1);
            after.push_back(panelScale());
        }
    };
    float before = 0;
    std::vector<float> after;

    openPanel();
    game->seconds(0.1);
    tapAndWatch("P_Resume_X", before, after);
    // Proves the tap caught the panel in mid-growth; at either end the checks below would say
    // little.
    ASSERT_GT(before, 0.2f);
    ASSERT_LT(before, 1.4f);
    // The shrink starts where the growth was: no jump, and never on towards the open size (an
    // easeInBack only swells a tenth before it falls).
    EXPECT_NEAR(after.front(), before, 0.1f);
    // With before at 0.8 the ceiling is 0.8 * 1.12 + 0.05 = 0.946, far below the open 1.5, so
    // growth that ran on would be seen.
    EXPECT_LT(*std::max_element(after.begin(), after.end()), before * 1.12f + 0.05f);
    EXPECT_EQ(after.back(), 0.0f);

    openPanel();
    game->seconds(0.6);
    closePanel();  // closing from fully open...
    game->seconds(0.35);
    float shrinking = panelScale();
    // Again makes sure the panel is between its two ends when the opposite tap comes.
    ASSERT_GT(shrinking, 0.3f);
    ASSERT_LT(shrinking, 1.4f);
    openPanel();  // ...and opening again on the way down: it grows from there, not from nothing
    EXPECT_NEAR(panelScale(), shrinking, 0.35f);
    game->seconds(0.6);
    EXPECT_NEAR(panelScale(), 1.5f, 1e-4);
}

TEST_F(Pause, TheExtraGoesWithTheEarliestThreeSecondWaitEvenWithThePanelOpenAgain) {
    EXPECT_FALSE(shown("PauseExtra"));
    openPanel();
    double opened = now();
    EXPECT_TRUE(shown("PauseExtra"));
    // The wait from the first opening runs on through what follows: opened at 0, closed at 1,
    // opened again at 1.6, and the extra goes at 3, not at 4.6.
    game->until(opened + 1);
    closePanel();
    EXPECT_TRUE(shown("PauseExtra"));  // closing does not hide it sooner
    game->until(opened + 1.6);
    openPanel();
    game->until(opened + 2.95);
    EXPECT_TRUE(shown("PauseExtra"));
    game->until(opened + 3.05);
    EXPECT_FALSE(shown("PauseExtra"));
    EXPECT_TRUE(buttonOn("P_Resume_X"));  // the panel itself is open
}

TEST_F(Pause, HomeAndRestartChangeSceneOneSecondAfterTheTap) {
    struct Case {
        const char* button;
        const char* scene;
        int index;
    };
    for (Case c : {Case{"P_Home", "MainMenu", 1}, Case{"P_Restart", "Scene1", 2}}) {
        SCOPED_TRACE(c.button);
        // A new game for each button, so the load made by Home is not counted for Restart.
        enter("Scene1");
        openPanel();
        game->seconds(0.6);
        game->tapObject(c.button);
        double tapped = now();
        // Nothing may load by 0.9 s; by 1.2 s there must be exactly one load.
        game->seconds(0.9);
        EXPECT_TRUE(loads().empty());
        game->seconds(0.3);
        ASSERT_EQ(loads().size(), 1u);
        EXPECT_EQ(loads()[0]["name"], c.scene);
        EXPECT_EQ(loads()[0]["index"], c.index);
        // The tolerance is a little more than one frame, 1/60 s or about 0.017, as a load can only
        // fall on a frame.
        EXPECT_NEAR(loads()[0]["t"].get<double>(), tapped + 1, 0.02);
    }
    // The game is still the one from the Restart round. The space at the end belongs to the text
    // compared.
    EXPECT_TRUE(logged("Reload the Current Scene "));
}

TEST_F(Pause, MoreGamesOpensTheMakersPageOnTheStorePastTheGate) {
    openPanel();
    game->seconds(0.6);
    game->tapObject("P_More");
    ASSERT_TRUE(game->passGate());
    auto links = game->events("link");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]["url"], "https://store.example.org/store/apps/developer?id=Example+Studio");
    EXPECT_TRUE(loads().empty());
}

namespace {

// The grown-ups' panel, opened from the pause panel as a parent would.
struct GrownUps : Pause {
    // The order matters: the panel has to grow before its button is tapped, and the gate has to be
    // passed before GrownUpsPanel shows. A failed ASSERT_ ends open() only, and the calling test
    // runs on.
    void open() {
        openPanel();
        game->seconds(0.6);
        game->tapObject("P_GrownUps");
        ASSERT_TRUE(game->passGate());
        ASSERT_TRUE(shown("GrownUpsPanel"));
    }
};

}  // namespace

TEST_F(GrownUps, EachRouteHidesThePanelAfterAFifthAndChangesSceneASecondAfterTheTap) {
    struct Case {
        const char* button;
        const char* line;
        const char* scene;
        int index;
    };
    // Back goes one build index down, from 2 to 1, which is the menu as well. Home and Back
    // therefore end alike here, and the logged line tells them apart.
    for (Case c : {Case{"GU_Home", "Go to the Home Screen (MainMenu)", "MainMenu", 1},
                   Case{"GU_Back", "Go to the Previous Page ", "MainMenu", 1},
                   Case{"GU_Restart", "Reload the Current Scene ", "Scene1", 2}}) {
        SCOPED_TRACE(c.button);
        enter("Scene1");
        open();
        // Starts from a known time scale, so the check below shows that the route leaves it at 1.
        game->engine().mutableClock().timeScale = 1;
        game->tapObject(c.button);
        double tapped = now();
        EXPECT_TRUE(logged(c.line));
        game->until(tapped + 0.18);
        EXPECT_TRUE(shown("GrownUpsPanel"));
        game->until(tapped + 0.22);
        EXPECT_FALSE(shown("GrownUpsPanel"));
        // at() throws when the key is absent, so this also proves that the value was written.
        EXPECT_EQ(game->storage().values.at("pause"), 0);
        EXPECT_EQ(game->clock().timeScale, 1.0f);
        EXPECT_TRUE(loads().empty());
        game->until(tapped + 1.05);
        ASSERT_EQ(loads().size(), 1u);
        EXPECT_EQ(loads()[0]["name"], c.scene);
        EXPECT_EQ(loads()[0]["index"], c.index);
        EXPECT_NEAR(loads()[0]["t"].get<double>(), tapped + 1, 0.02);
    }
}

TEST_F(GrownUps, BackInTheFirstSceneOfTheBuildIsRefusedAndTheSceneStays) {
    // Replaces the Scene1 game from SetUp. First has index 0, so there is no scene before it to go
    // to.
    enter("First");
    open();
    game->tapObject("GU_Back");
    // Longer than the second a route takes to load, so a late scene change would show.
    game->seconds(1.5);
    EXPECT_FALSE(shown("GrownUpsPanel"));
    EXPECT_TRUE(loads().empty());
    EXPECT_EQ(game->scene().name(), "First");
}

TEST_F(GrownUps, TheCloseButtonHidesThePanelAfterAFifthAndLeavesThePausePanelOpen) {
    open();
    game->tapObject("GU_Close");
    double tapped = now();
    // This line goes to the error lines, so logged(), which searches the info lines, would miss
    // it.
    auto errors = game->errorLines();
    EXPECT_NE(std::find(errors.begin(), errors.end(), "cross button + resume"), errors.end());
    game->until(tapped + 0.22);
    EXPECT_FALSE(shown("GrownUpsPanel"));
    EXPECT_TRUE(buttonOn("P_Resume_X"));
    // Outlasts the one-second delay of the route buttons, to show that closing starts no scene
    // change.
    game->seconds(2);
    EXPECT_TRUE(loads().empty());
}

TEST_F(GrownUps, TheSoundSwitchShowsTheOtherControlAndStoresTheChoice) {
    // Belongs to the current game, so enter() must not be called after this.
    auto& audio = game->runtime().audio();
    open();
    // The game begins with sounds at 1, and the control on show is the one that changes it:
    // GU_SoundOff while sound is on.
    EXPECT_TRUE(shown("GU_SoundOff"));
    EXPECT_FALSE(shown("GU_SoundOn"));
    game->tapObject("GU_SoundOff");
    EXPECT_TRUE(shown("GU_SoundOn"));
    EXPECT_FALSE(shown("GU_SoundOff"));
    EXPECT_EQ(audio.listenerVolume(), 0.0f);
    EXPECT_EQ(game->storage().values.at("sounds"), 0);
    game->tapObject("GU_SoundOn");
    EXPECT_FALSE(shown("GU_SoundOn"));
    EXPECT_TRUE(shown("GU_SoundOff"));
    EXPECT_EQ(audio.listenerVolume(), 1.0f);
    EXPECT_EQ(game->storage().values.at("sounds"), 1);
}

TEST_F(GrownUps, StoreMarksTheRatingAndMoreGamesFollowsHalfASecondLater) {
    open();
    game->tapObject("GU_Store");
    ASSERT_TRUE(game->passGate());
    EXPECT_EQ(game->storage().values.at("RateUs"), 1);
    game->tapObject("GU_More");
    double tapped = now();
    game->until(tapped + 0.45);
    // The half second comes before the gate, not after it: still closed at 0.45 s, waiting to be
    // passed at 0.55 s.
    EXPECT_FALSE(game->runtime().gate()->open());
    game->until(tapped + 0.55);
    ASSERT_TRUE(game->passGate());
    std::vector<std::string> urls;
    for (auto& e : game->events("link")) urls.push_back(e["url"]);
    // Compared in order: the store link from the first gate, then the link from the second.
    EXPECT_EQ(urls, (std::vector<std::string>{
                        "https://store.example.org/store/apps/details?id=org.example.cakeday",
                        "https://example.org/cakeday/more-games"}));
}

// Each cooking scene carries the panel once: a second copy would open two cards at one tap.
TEST(PausePanelPlacement, EveryCookingSceneCarriesThePanelOnce) {
    for (const char* name : {"Scene1", "Scene2", "Scene3", "Scene4", "Scene5"}) {
        SCOPED_TRACE(name);
        TestGame game;
        ASSERT_TRUE(game.begin(name));
        int buttons = 0, scripts = 0;
        game.scene().forEachObject([&](SceneObject& o) {
            // Each comparison adds 0 or 1. Button and script are counted apart, since either could
            // be doubled without the other.
            buttons += o.name() == "Paused_Menu";
            scripts += o.get<Paused_Menu1>() != nullptr;
        });
        EXPECT_EQ(buttons, 1);
        EXPECT_EQ(scripts, 1);
    }
}

// In the real batter scene, the first cooking step: once the loading cover has gone, one step
// back from the grown-ups' panel is the main menu.
TEST(PausePanelPlacement, BackFromTheBatterSceneIsTheMainMenu) {
    TestGame game;
    ASSERT_TRUE(game.begin("Scene1"));
    game.frames(1);
    while (game.scene().find("LoadingCover") && game.clock().time < 10) game.frames(1);
    // The loop above also stops at ten seconds, so this tells a cover that went from one that
    // stayed.
    ASSERT_EQ(game.scene().find("LoadingCover"), nullptr);
    game.tapObject("Paused_Menu");
    game.seconds(0.6);
    game.tapObject("P_GrownUps");
    ASSERT_TRUE(game.passGate());
    game.tapObject("GU_Back");
    game.seconds(1.1);
    auto loads = game.events("scene");
    // These are the raw events, unlike Pause::loads(): entry 0 is the start in Scene1 and entry 1
    // the menu.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1]["name"], "MainMenu");
    EXPECT_EQ(loads[1]["index"], 1);
}
