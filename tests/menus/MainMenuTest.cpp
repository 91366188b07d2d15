/*
 * Runs the main menu in a simulated game and checks what a player would notice: the opening
 * animation, the ways into play, the back key's panels, the sound switch, gated links and the
 * prompts that count visits or requests. Each test starts from a newly loaded menu, advances the
 * clock by frames or seconds, then taps objects or presses back. Results are read from live scene
 * objects, stored settings and the logged events. Time moves when a test or helper advances it, so
 * the waits between input and check matter.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioOutput.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/ToolkitButton.h"
#include "game/menus/LinkIds.h"
#include "game/menus/RateUs.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// A fresh install that has been through the splash: every key 0 but "sounds".
struct Menu : ::testing::Test {
    // Held by pointer so that a test can start a second run. Replacing it destroys the old game,
    // so references taken from obj() before open() must not be used after it.
    std::unique_ptr<TestGame> game;

    void SetUp() override { open({{"sounds", 1}}); }
    // A failed ASSERT here leaves open() alone. Called from SetUp it also keeps the test body from
    // running, but after a call inside a test the body carries on.
    void open(SettingsMap stored) {
        game = std::make_unique<TestGame>(TestGame::Options{.settings = std::move(stored)});
        ASSERT_TRUE(game->begin("MainMenu"));
        game->frames(1);
    }
    void introDone() { game->seconds(2); }
    // The name must exist in the scene, because the result is dereferenced unchecked.
    SceneObject& obj(const std::string& name) { return *game->scene().findAny(name); }
    bool shown(const std::string& name) { return obj(name).activeInHierarchy(); }
    int stored(const std::string& key) { return game->runtime().settings().getInt(key); }
    // The extra frame lets the game act on the key before the caller checks anything.
    void backPress() {
        game->back();
        game->frames(1);
    }
    std::vector<std::string> scenes() { return game->scenesLoaded(); }
};

}  // namespace

TEST_F(Menu, IntroSlidesPopsAndPulsesTheTitleOnce) {
    auto& text = obj("Text");
    auto& play = obj("PlayBtn");
    auto& girl = obj("girl");
    EXPECT_EQ(play.localScale().x, 0.0f);
    // until() takes a time on the game's clock, not a duration, so the frame already run in SetUp
    // does not shift these checkpoints.
    game->until(0.8);
    EXPECT_NEAR(text.position().y, -4.8, 1e-4);  // still waiting for its 0.8 s delay
    game->until(1.0);
    EXPECT_EQ(play.localScale().x, 0.0f);  // pops from 1.0 s after the start
    game->until(1.15);
    EXPECT_NEAR(text.position().x, -0.9800554, 1e-3);
    EXPECT_NEAR(text.position().y, -2.758924, 1e-3);
    EXPECT_GT(play.localScale().x, 0.0f);
    EXPECT_EQ(game->events("particles").size(), 4u);

    // One pulse at one rhythm, swelling to 1.05 and back in 0.6 s. The girl's arrival at 1.5 s
    // asks for the same pulse again, which must neither restart nor double it: the swing after
    // that moment repeats the one before it exactly.
    std::vector<float> swing;
    // Two seconds of samples from 1.15 s, so the girl's arrival at 1.5 s falls about 21 frames in,
    // with swings on both sides to compare. The pulse must already be running at the first sample,
    // or the early values would not match those a period later.
    for (int f = 0; f < 120; ++f) {
        game->frames(1);
        swing.push_back(text.localScale().x);
    }
    constexpr size_t kPeriod = 36;  // 0.6 s of frames
    for (size_t i = 0; i + kPeriod < swing.size(); ++i)
        EXPECT_NEAR(swing[i], swing[i + kPeriod], 1e-3) << i;
    // A title standing still would pass the period check as well; the high and low bounds prove
    // that it really moves.
    EXPECT_GT(*std::max_element(swing.begin(), swing.end()), 1.049f);
    EXPECT_LT(*std::min_element(swing.begin(), swing.end()), 1.03f);
    EXPECT_NEAR(girl.position().x, 1.621672, 1e-3);
    EXPECT_NEAR(play.localScale().x, 1.0f, 1e-3);
    EXPECT_EQ(text.localScale().z, 1.0f);
}

// The pulse is asked for in the very frame the title's slide ends, so it swells from the next.
TEST_F(Menu, TheTitlePulsesFromTheFrameAfterItsSlideEnds) {
    auto& text = obj("Text");
    auto& tweens = game->engine().tweens();
    int frames = 0;
    // The 200 frame limit makes a slide that never ends fail at the assertion below instead of
    // hanging the test.
    while (tweens.isBusy(text, TweenKind::Move) && frames < 200) {
        game->frames(1);
        ++frames;
    }
    ASSERT_FALSE(tweens.isBusy(text, TweenKind::Move));
    // The scale tween is already registered while the scale itself is still exactly 1; the first
    // change shows one frame later.
    EXPECT_TRUE(tweens.isRunning(text, TweenKind::Scale));
    EXPECT_EQ(text.localScale().x, 1.0f);
    game->frames(1);
    EXPECT_GT(text.localScale().x, 1.0f);
}

TEST_F(Menu, PlayLoadsTheBatterScene05SecondsAfterTheTapOnceForTwoTaps) {
    introDone();
    game->tapObject("PlayBtn");
    double tapped = game->clock().time;
    game->tapObject("PlayBtn");
    // Long enough for a second load to show up too, had the second tap started its own half-second
    // wait.
    game->seconds(1);
    ASSERT_EQ(scenes(), (std::vector<std::string>{"MainMenu", "Scene1"}));
    auto load = game->events("scene")[1];
    // The tolerance is a little over one frame (1/60 s, about 0.017), since a load can only land
    // on a frame.
    EXPECT_NEAR(load["t"].get<double>(), tapped + 0.5, 0.02);
    auto sounds = game->events("sound");
    auto click =
        std::find_if(sounds.begin(), sounds.end(), [](auto& e) { return e["name"] == "BtnSound"; });
    ASSERT_NE(click, sounds.end());
    // Heard as the finger lands, the frame before the lift that runs the play.
    EXPECT_NEAR((*click)["t"].get<double>(), tapped - 1.0 / 60, 1e-6);
}

TEST_F(Menu, BackOnAFreshInstallOpensTheRatePanelAndLocksTheMenuThenClosesIt) {
    introDone();
    backPress();
    EXPECT_TRUE(shown("RatePanel"));
    EXPECT_FALSE(shown("ExitPanel"));
    EXPECT_EQ(stored("escbtn"), 1);
    game->tap(5.85f, 2.95f);  // the sound button, under the veil: nothing
    EXPECT_EQ(stored("sounds"), 1);
    EXPECT_FALSE(obj("SoundBtn").get<ToolkitButton>()->enabled());
    backPress();
    EXPECT_FALSE(shown("RatePanel"));
    EXPECT_EQ(stored("escbtn"), 0);
    game->tapObject("SoundBtn");
    EXPECT_EQ(stored("sounds"), 0);
}

TEST_F(Menu, AfterTheStoreTheBackKeyOffersTheExitPanel) {
    introDone();
    backPress();
    game->tapObject("RatePanelYes");
    ASSERT_TRUE(game->passGate());
    EXPECT_EQ(stored("RateUs"), 1);
    EXPECT_TRUE(shown("RatePanel"));  // the panel stays open
    auto links = game->events("link");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]["url"],
              "https://store.example.org/store/apps/details?id=org.example.cakeday");
    // "escbtn" is still 1 from the first press, so this one closes the panel. The next finds it 0
    // and, with "RateUs" now 1, brings up the exit panel instead of the rate panel.
    backPress();  // closes it
    EXPECT_FALSE(shown("RatePanel"));
    backPress();
    EXPECT_TRUE(shown("ExitPanel"));
    game->tapObject("ExitPanelYes");
    EXPECT_EQ(game->events("quit").size(), 1u);
    EXPECT_EQ(stored("escbtn"), 1);  // quitting leaves the mark
}

TEST_F(Menu, APanelClosedByItsOwnControlLeavesTheMarkSoTheNextBackOnlyClearsIt) {
    introDone();
    backPress();
    game->tapObject("RatePanelNo");
    EXPECT_FALSE(shown("RatePanel"));
    EXPECT_EQ(stored("escbtn"), 1);
    // The mark is still 1 although no panel is up, so this press is spent on setting it back to 0,
    // and it takes a third to open the panel again.
    backPress();
    EXPECT_FALSE(shown("RatePanel"));
    EXPECT_FALSE(shown("ExitPanel"));
    EXPECT_EQ(stored("escbtn"), 0);
    backPress();
    EXPECT_TRUE(shown("RatePanel"));
}

TEST_F(Menu, TheSoundSwitchFlipsPictureVolumeAndSettingAndTheMenuShowsItWhenEnteredAgain) {
    introDone();
    auto& audio = game->runtime().audio();
    struct Step {
        int sounds;
        const char* picture;
        float volume;
    };
    // Starting from 1, three taps give 0, 1, 0. The odd count leaves the sound off, so the reload
    // below has to bring back the off state from the setting.
    for (Step expected : {Step{0, "menu/btn_sound_off", 0}, Step{1, "menu/btn_sound_on", 1},
                          Step{0, "menu/btn_sound_off", 0}}) {
        game->tapObject("SoundBtn");
        EXPECT_EQ(stored("sounds"), expected.sounds);
        EXPECT_EQ(obj("SoundBtn").get<SpriteRenderer>()->image, expected.picture);
        EXPECT_EQ(audio.listenerVolume(), expected.volume);
    }
    game->engine().requestLoad("MainMenu");
    game->frames(2);
    EXPECT_EQ(obj("SoundBtn").get<SpriteRenderer>()->image, "menu/btn_sound_off");
    // The button's action has to follow the setting as well as its picture, so that the next tap
    // turns the sound on.
    EXPECT_EQ(obj("SoundBtn").get<ToolkitButton>()->actionUp(), "Enable_Sound");
    EXPECT_EQ(audio.listenerVolume(), 0.0f);
}

TEST_F(Menu, TheGirlStartsTheGameTooLockingTheMenuAndLoadingIndexTwoASecondLater) {
    introDone();
    game->tapObject("girl");
    double tapped = game->clock().time;
    auto info = game->infoLines();
    EXPECT_NE(std::find(info.begin(), info.end(), "play game"), info.end());
    EXPECT_FALSE(obj("PlayBtn").get<ToolkitButton>()->enabled());
    game->tapObject("PlayBtn");  // locked: no second start
    game->seconds(1.5);
    ASSERT_EQ(scenes(), (std::vector<std::string>{"MainMenu", "Scene1"}));
    EXPECT_NEAR(game->events("scene")[1]["t"].get<double>(), tapped + 1.0, 0.04);
    EXPECT_EQ(game->events("scene")[1]["index"], 2);
}

TEST_F(Menu, EveryLinkLeavesWithItsFullAddressOnlyPastTheGate) {
    introDone();
    game->tapObject("PrivacyBtn");
    ASSERT_TRUE(game->passGate());
    game->tapObject("MoreBtn");
    // passGate() returns true here despite the wrong answer, so its result does not show that a
    // link opened; the list of addresses below does.
    ASSERT_TRUE(game->passGate(false));  // a wrong answer opens nothing
    game->tapObject("MoreBtn");
    ASSERT_TRUE(game->passGate());
    std::vector<std::string> urls;
    for (auto& e : game->events("link")) urls.push_back(e["url"]);
    EXPECT_EQ(urls, (std::vector<std::string>{"https://example.org/cakeday/privacy",
                                              "https://example.org/cakeday/more-games"}));
}

TEST_F(Menu, AnUnfilledLinkOpensNothing) {
    // The ids are changed in the running game's own state, after the menu has loaded, so the link
    // is empty by the time the message asks for it.
    LinkIds::ids(game->engine().state()).moreGames.clear();
    game->engine().sendMessage(obj("MenuScripts"), "MoreGames", std::nullopt);
    game->frames(1);
    EXPECT_FALSE(game->runtime().gate()->open());
    EXPECT_TRUE(game->events("link").empty());
}

TEST_F(Menu, TheRatePromptCountsTwoThreeFourThenThreeFourAndNeverAfterTheStore) {
    // Picks the visit counts out of the info log by taking lines that are a single digit; a count
    // of 10 or more would be missed.
    auto counted = [&] {
        std::vector<std::string> out;
        for (auto& l : game->infoLines())
            if (l.size() == 1 && std::isdigit(static_cast<unsigned char>(l[0]))) out.push_back(l);
        return out;
    };
    // The load in SetUp is the first visit and logs 2. Visits two to five log 3, 4, 3, 4, and the
    // prompt is up on the two that log 4.
    std::vector<bool> shownOnVisit{shown("RatePrompt")};
    for (int visit = 2; visit <= 5; ++visit) {
        game->engine().requestLoad("MainMenu");
        game->frames(2);
        shownOnVisit.push_back(shown("RatePrompt"));
    }
    EXPECT_EQ(counted(), (std::vector<std::string>{"2", "3", "4", "3", "4"}));
    EXPECT_EQ(shownOnVisit, (std::vector<bool>{false, false, true, false, true}));

    game->tapObject("RatePromptYes");
    ASSERT_TRUE(game->passGate());
    EXPECT_EQ(stored("RateUs"), 1);
    // Drops the counts logged so far, so the final check sees just the visits made after the
    // store: they must log no count at all, besides showing no prompt.
    game->log().clear();
    for (int visit = 0; visit < 3; ++visit) {
        game->engine().requestLoad("MainMenu");
        game->frames(2);
        EXPECT_FALSE(shown("RatePrompt"));
    }
    EXPECT_TRUE(counted().empty());
}

TEST_F(Menu, TheCallOutShowsOnEverySecondRequestCountedAcrossRuns) {
    introDone();
    EXPECT_FALSE(shown("CallOut"));
    auto stayAfterExitPanel = [&] {
        game->tapObject("ExitBtn");
        game->tapObject("ExitPanelNo");  // "stay" asks for the call-out on its press
    };
    stayAfterExitPanel();
    EXPECT_FALSE(shown("CallOut"));
    EXPECT_EQ(stored("ratecount"), 1);
    // Copied out before open() destroys the game that holds it. It carries "ratecount" at 1 into
    // the new run, where a single further request is therefore the second and shows the call-out.
    auto kept = game->storage().values;
    open(kept);  // a new run of the game
    introDone();
    game->events();
    game->tapObject("ExitBtn");
    game->tapObject("ExitPanelNo");
    EXPECT_TRUE(shown("CallOut"));
    auto sounds = game->events("sound");
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(),
                            [](auto& e) { return e["name"] == "CallOutSound"; }));
    game->tapObject("CallOutClose");
    EXPECT_FALSE(shown("CallOut"));
}
