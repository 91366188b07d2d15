#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/SpriteAnimator.h"
#include "engine/audio/SoundSource.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/batter/BatterSupport.h"

using namespace cake;
using namespace cake::test;

namespace {

// One game step in seconds. Time checks allow half a step where the exact frame is known, and one
// and a half where it may be the frame before or after.
constexpr double kFrame = 1.0 / 60.0;

struct Batter : ::testing::Test, BatterGame {
    void expectAt(const std::string& name, Vec2 want, const std::string& when) {
        EXPECT_NEAR(at(name).x, want.x, 1e-3) << name << " " << when;
        EXPECT_NEAR(at(name).y, want.y, 1e-3) << name << " " << when;
    }
    // Only x is read. The tests take 0 as a layer that is not in the bowl yet and 1 as one that
    // is.
    float scaleOf(const std::string& name) { return obj(name).localScale().x; }
    std::string image(const std::string& name) { return obj(name).get<SpriteRenderer>()->image; }
    SpriteAnimator& mixing() { return *obj("MixingLayer").get<SpriteAnimator>(); }
    bool playing(const std::string& sound) { return obj(sound).get<SoundSource>()->isPlaying(); }
};

// One pour of the sequence and what follows it.
struct PourRow {
    const char* prop;
    const char* sound;   // started by the drop
    double soundStops;   // seconds after the drop
    const char* stream;  // its particle stream, or none
    const char* layer;   // the bowl layer it leaves, or none
    Vec2 leavesTo;
    const char* next;  // the prop it brings in
    Vec2 nextSpot;
    double nextStarts, nextInPlace;  // seconds after the drop
};

// clang-format off
const std::vector<PourRow> kPours = {
    {"CornFlour",    "FlourSound", 1.2, "CornParticls",   "BowlCornFlour",  {5.28f, 0.73f},  "Sugar",        {2.145856f, 0.38f},  2.3, 2.6},
    {"Sugar",        "FlourSound", 1.2, "SugarParticls",  nullptr,          {5.28f, 0.73f},  "BakingPowder", {2.145856f, 0.38f},  2.3, 2.6},
    {"BakingPowder", "FlourSound", 1.2, "BakingParticls", "BowlBackigPwdr", {5.28f, 0.73f},  "Flour",        {-1.93f, 0.66f},     2.3, 2.6},
    {"Flour",        "FlourSound", 1.2, "FlourParticls",  "BowlFlour",      {-6.23f, 0.66f}, "MilkJug",      {2.145856f, 0.38f},  2.3, 2.6},
    {"MilkJug",      "MilkSound",  1.5, "MilkParticls",   nullptr,          {5.28f, 0.73f},  "Egg",          {2.145856f, 0.38f},  2.6, 2.9},
    {"Egg",          "EggSound",   0.5, nullptr,          "BowlEgg",        {4.8f, 0.38f},   "Mixer",        {1.29f, 0.3142167f}, 0.9, 1.1},
};
// clang-format on

const std::vector<std::string> kLayers = {"BowlCornFlour", "BowlBackigPwdr", "BowlFlour",
                                          "BowlEgg"};

}  // namespace

TEST_F(Batter, TheBowlAndTheCornFlourAreInPlaceWhenTheCoverLifts) {
    expectAt("Bowl", {-0.09914008f, -2.445455f}, "after the cover");
    expectAt("CornFlour", kWaitingSpot, "after the cover");
    EXPECT_FALSE(obj("Egg_Yolk").activeSelf());
    EXPECT_TRUE(obj("Items").activeSelf());
    for (auto& layer : kLayers) EXPECT_EQ(scaleOf(layer), 0.0f) << layer;
}

// Each row: the pour, its sound and stream, its layer (sugar and milk leave none), where it
// leaves to, and the next prop's arrival, all timed from the drop.
TEST_F(Batter, EveryPourRunsOnceAndBringsInTheNextOnTime) {
    // Layers gathered over the rows, since a layer once poured has to stay visible through all
    // later pours.
    std::vector<std::string> shown;
    for (const auto& row : kPours) {
        SCOPED_TRACE(row.prop);
        // Read before the pour, while the next prop is still parked, to have a position to compare
        // with later.
        Vec3 parked = at(row.next);
        press(row.prop);
        double t0 = moveTo(row.prop, kBowlMiddle);
        ASSERT_GT(t0, 0);
        game.frames(20);  // held still over the bowl: poured once all the same
        EXPECT_FALSE(draggable(row.prop));
        auto plays = soundTimes(row.sound, "play");
        // Four rows share FlourSound, so the log still holds the plays of earlier pours. Counting
        // from half a frame before the drop leaves those out and still takes in a play stamped on
        // the drop's own frame.
        EXPECT_EQ(std::count_if(plays.begin(), plays.end(),
                                [&](double t) { return t >= t0 - kFrame / 2; }),
                  1);
        // By now 21 frames, or 0.35 s, have passed since `moveTo` ended, which is still short of
        // the earliest check below, the egg's at 0.9 s less two frames.
        lift(kBowlMiddle);

        // Two frames either side of the start pin it down: for a start at 2.3 s the prop must be
        // still at about 2.267 s and moving at about 2.333 s.
        game.until(t0 + row.nextStarts - 2 * kFrame);
        EXPECT_NEAR(at(row.next).x, parked.x, 1e-4) << "still waiting out of view";
        game.until(t0 + row.nextStarts + 2 * kFrame);
        EXPECT_GT(std::abs(at(row.next).x - parked.x), 1e-3) << "on its way";
        game.until(t0 + row.nextInPlace);
        expectAt(row.next, row.nextSpot, "in place");
        expectAt(row.prop, row.leavesTo, "gone");

        // The last stop is the one of this pour, as a shared sound has also stopped for the
        // earlier rows.
        auto stops = soundTimes(row.sound, "stop");
        ASSERT_FALSE(stops.empty());
        EXPECT_NEAR(stops.back(), t0 + row.soundStops, kFrame / 2);
        if (row.stream) {
            // No two rows share a stream, so here the whole log may hold just one play and one
            // stop.
            EXPECT_EQ(particleTimes(row.stream, "play").size(), 1u);
            auto streamStops = particleTimes(row.stream, "stop");
            ASSERT_EQ(streamStops.size(), 1u);
            EXPECT_NEAR(streamStops[0], t0 + row.soundStops, kFrame / 2);
        }
        // Every layer is checked after every pour, so one that appears too early fails as well as
        // one that is missing.
        if (row.layer) shown.push_back(row.layer);
        for (auto& layer : kLayers) {
            bool want = std::find(shown.begin(), shown.end(), layer) != shown.end();
            EXPECT_NEAR(scaleOf(layer), want ? 1.0f : 0.0f, 1e-3) << layer;
        }
    }
    // One burst for each of the six rows, counted over the whole sequence.
    EXPECT_EQ(particleTimes("ItmEndParticls", "play").size(), 6u);
}

TEST_F(Batter, TheFlourComesFromTheLeftAndLeavesToTheLeftTheOthersLiveOnTheRight) {
    for (auto& name : kIngredients) {
        // The corn flour is already at the waiting spot, x = 2.145856, so it is on neither side.
        if (name == "CornFlour") continue;
        if (name == "Flour") {
            EXPECT_LT(at(name).x, -6.0f) << name;
        } else {
            EXPECT_GT(at(name).x, 4.7f) << name;
        }
    }
    pourAll();
    // `pourAll` returns soon after the egg's drop, so the egg still needs this time to get away.
    game.seconds(1);
    EXPECT_NEAR(at("Flour").x, -6.23f, 1e-3);
    for (auto& name : kIngredients)
        if (name != "Flour") {
            EXPECT_GT(at(name).x, 4.7f) << name;
        }
}

TEST_F(Batter, TheEggCracksDropsItsYolkAndLeavesWithoutTipping) {
    for (auto& name : kIngredients)
        if (name != "Egg") game.until(pour(name) + 2.62);
    double t0 = pour("Egg");
    ASSERT_GT(t0, 0);
    // The extra frame lets a change due at exactly 0.2 s take effect before it is looked at.
    game.until(t0 + 0.2 + kFrame);
    EXPECT_EQ(image("Egg"), "batter/egg_cracked");
    EXPECT_TRUE(obj("Egg_Yolk").activeSelf());
    // The yolk is visible in the bowl only briefly: it has landed by 0.45 s and is hidden again at
    // 0.5 s, so its position has to be read in between.
    game.until(t0 + 0.45);
    expectAt("Egg_Yolk", {0.03f, -1.72f}, "in the bowl");
    game.until(t0 + 0.5 + kFrame);
    EXPECT_FALSE(obj("Egg_Yolk").activeSelf());
    EXPECT_FALSE(playing("EggSound"));
    EXPECT_FLOAT_EQ(obj("Egg").rotation().z, 0.0f);
    game.until(t0 + 1.1);
    expectAt("Egg", {4.8f, 0.38f}, "gone behind the fridge");
    expectAt("Mixer", kMixerRest, "in place");
}

TEST_F(Batter, AnIngredientLetGoShortOfTheBowlGlidesBackToItsSpot) {
    // The milk jug too: it comes home like the others.
    for (auto& name : kIngredients) {
        SCOPED_TRACE(name);
        Vec2 home = name == "Flour" ? kFlourWaitingSpot : kWaitingSpot;
        press(name);
        // Straight up from the spot, so the path stays clear of the bowl and nothing can be poured
        // on the way.
        moveTo(name, {home.x, 2.5f});
        lift({home.x, 2.5f});
        game.seconds(0.3);
        expectAt(name, home, "home again");
        ASSERT_TRUE(draggable(name));
        // A real pour follows the failed one, both to show that the prop still works after gliding
        // home and to bring in the next ingredient for the loop.
        double t0 = pour(name);
        ASSERT_GT(t0, 0);
        // The egg takes 2.9 s to arrive after the milk, the others at most 2.6 s. The added 0.02 s
        // is a little more than one frame.
        game.until(t0 + (name == "MilkJug" ? 2.9 : 2.6) + 0.02);
    }
}

// A position exactly on an edge of the bowl region is outside: the ingredient glides back. Of the
// four edges only the left one (x = -2.08) lies on the float grid a finger's screen point can reach
// from the waiting spot; the other three fall between two reachable positions.
TEST_F(Batter, AnIngredientReleasedExactlyOnTheBowlsEdgeIsOutside) {
    struct Edge {
        const char* what;
        bool isX;
        float value, other;
        std::vector<Vec2> approach;  // outside the region all the way
    };
    // Both paths cross at y = 0, above the bowl, to x = -3, which is left of the edge at -2.08,
    // and only then go down. A path through the region would pour the flour before it reached the
    // edge.
    const std::vector<Edge> edges = {
        {"left", true, -2.08f, -2.0f, {{2.0f, 0.0f}, {-3.0f, 0.0f}, {-3.0f, -2.0f}}},
        {"left, low", true, -2.08f, -3.3f, {{2.0f, 0.0f}, {-3.0f, 0.0f}, {-3.0f, -3.3f}}},
    };
    const Camera& camera = game.engine().camera();
    Input& input = game.engine().input();
    for (const auto& e : edges) {
        SCOPED_TRACE(e.what);
        Vec2 target = e.isX ? Vec2{e.value, e.other} : Vec2{e.other, e.value};
        // Worked out afresh in each round from where the flour stands, as the grip depends on the
        // prop's exact position.
        auto grip = exactGrip(camera, at("CornFlour"), target, e.isX, e.value);
        ASSERT_TRUE(grip.has_value()) << "no screen point lands exactly on the edge";
        // The grip's screen points go to the input unchanged. They are exact floats, and the
        // smallest rounding would move the prop off the edge.
        input.pointer(Input::Phase::Down, grip->press);
        game.frames(1);
        for (Vec2 p : e.approach) moveTo("CornFlour", p, 6);
        input.pointer(Input::Phase::Move, grip->lift);
        game.frames(1);
        Vec3 p = at("CornFlour");
        // Compared without tolerance on purpose: a prop a hair to either side would not test the
        // edge itself.
        ASSERT_EQ(e.isX ? p.x : p.y, e.value);
        // Still draggable before the release, so merely being moved onto the edge has not poured
        // it.
        ASSERT_TRUE(draggable("CornFlour"));
        input.pointer(Input::Phase::Up, grip->lift);
        game.frames(1);
        EXPECT_TRUE(draggable("CornFlour"));
        game.seconds(0.3);
        expectAt("CornFlour", kWaitingSpot, "glided back");
    }
    EXPECT_TRUE(soundTimes("FlourSound", "play").empty());
}

// Uses a plain `TestGame`, because the `BatterGame` constructor runs on until the cover is gone.
// The whole gesture takes ten frames from 1.6 s and ends near 1.77 s, well before the cover lifts.
TEST(BatterCover, ThePropsCannotBeTouchedWhileTheLoadingCoverShows) {
    TestGame g;
    ASSERT_TRUE(g.begin("Scene1"));
    g.until(1.6);  // the corn flour stands at its spot, under the cover
    auto* flour = g.scene().findAny("CornFlour");
    Vec2 spot = BatterGame::kWaitingSpot, bowl = BatterGame::kBowlMiddle;
    ASSERT_NEAR(flour->position().x, spot.x, 1e-3);
    g.down(spot.x, spot.y);
    g.frames(1);
    // The same eight even steps that `moveTo` takes by default, a drag that pours once the cover
    // is away.
    for (int i = 1; i <= 8; ++i) {
        float k = static_cast<float>(i) / 8.0f;
        g.move(spot.x + (bowl.x - spot.x) * k, spot.y + (bowl.y - spot.y) * k);
        g.frames(1);
    }
    g.up(bowl.x, bowl.y);
    g.frames(1);
    EXPECT_NEAR(flour->position().x, spot.x, 1e-3);
    // A drop takes the `Drag` away, so finding it still there means that nothing was poured.
    EXPECT_NE(flour->get<Drag>(), nullptr);
    EXPECT_TRUE(g.events("sound").empty());
}

// No move event comes between press and release, so the release point alone has to bring the flour
// over the bowl.
TEST_F(Batter, AFlickThatLiftsOverTheBowlPours) {
    game.down(kWaitingSpot.x, kWaitingSpot.y);
    game.frames(1);
    game.up(kBowlMiddle.x, kBowlMiddle.y);  // down one frame, up over the bowl the next
    game.frames(1);
    EXPECT_FALSE(draggable("CornFlour"));
    EXPECT_EQ(soundTimes("FlourSound", "play").size(), 1u);
}

TEST_F(Batter, WaitingAndDepartedPropsCannotBePickedUpThroughTheFurniture) {
    // These are places to the right and left where props wait or go after their pour. Each press
    // is followed by a full drag to the bowl, so a prop that could be grabbed there would be
    // poured and lose its `Drag`.
    for (Vec2 spot :
         {Vec2{5.28f, 0.73f}, Vec2{4.8f, 0.38f}, Vec2{5.3f, 0.4f}, Vec2{-6.23f, 0.66f}}) {
        game.down(spot.x, spot.y);
        game.frames(1);
        game.move(kBowlMiddle.x, kBowlMiddle.y);
        game.frames(3);
        game.up(kBowlMiddle.x, kBowlMiddle.y);
        game.frames(1);
    }
    for (auto& name : kIngredients) EXPECT_TRUE(draggable(name)) << name;
    EXPECT_TRUE(soundTimes("FlourSound", "play").empty());
    // The mixer is parked too at this stage, and a clip still at zero shows that it was not
    // dragged into the bowl either.
    EXPECT_TRUE(mixing().clipTime() == 0);
}

namespace {

// The egg is in and the mixer stands beside the bowl.
struct Mixing : Batter {
    // Waits until 1.2 s after the egg's drop, as the mixer is in place at 1.1 s. If the assertion
    // fails, the test body is not run.
    void SetUp() override {
        double egg = pourAll();
        game.until(egg + 1.2);
        ASSERT_NEAR(at("Mixer").x, kMixerRest.x, 1e-3);
    }
    static constexpr Vec2 kOutside{3.0f, -2.0f};
    double clip() { return mixing().clipTime(); }
};

}  // namespace

TEST_F(Mixing, MixesOnlyWhileHeldInTheBowlAndResumesWhereItPaused) {
    EXPECT_TRUE(obj("Items").activeSelf());
    press("Mixer");
    moveTo("Mixer", {0.0f, 0.5f}, 4);  // above the bowl, not in it
    EXPECT_FALSE(mixing().isPlaying());
    EXPECT_TRUE(obj("Items").activeSelf());
    moveTo("Mixer", kBowlMiddle, 4);
    EXPECT_FALSE(obj("Items").activeSelf()) << "hidden at the first moment in the bowl";
    game.frames(30);  // held still: it goes on, from where it is
    EXPECT_TRUE(mixing().isPlaying());
    EXPECT_FALSE(mixing().isPaused());
    EXPECT_TRUE(playing("MixerSound"));
    EXPECT_EQ(image("Mixer"), "batter/mixer_running");
    // One play after more than 30 frames in the bowl: the sound is started on entry and not again
    // on each frame.
    EXPECT_EQ(soundTimes("MixerSound", "play").size(), 1u);
    double inBowl = clip();
    // The 4 steps of the move and the 30 frames held make 34 frames, about 0.567 s. The tolerance
    // allows for the first step or so falling short of the bowl.
    EXPECT_NEAR(inBowl, 34 * kFrame, kFrame * 1.5);

    moveTo("Mixer", kOutside, 3);  // out: paused, the old picture, the whirr goes on
    game.frames(30);
    EXPECT_TRUE(mixing().isPaused());
    EXPECT_EQ(image("Mixer"), "batter/mixer");
    EXPECT_TRUE(playing("MixerSound"));
    double outside = clip();
    // The clip may still advance during the steps that have not yet left the bowl, but not during
    // the 30 frames outside.
    EXPECT_LT(outside - inBowl, 3 * kFrame);

    moveTo("Mixer", kBowlMiddle, 3);  // back in: on from the same frame
    EXPECT_FALSE(mixing().isPaused());
    // Of the three steps back about two are inside the bowl, so the clip goes on from `outside`
    // and does not start from zero.
    EXPECT_NEAR(clip(), outside + 2 * kFrame, kFrame * 1.5);
    lift(kBowlMiddle);  // let go: paused, silent, home
    EXPECT_TRUE(mixing().isPaused());
    EXPECT_FALSE(playing("MixerSound"));
    double lifted = clip();
    game.seconds(0.5);
    // Exactly equal, because not a single frame of the clip may play while the mixer is out of the
    // hand.
    EXPECT_EQ(clip(), lifted);
    expectAt("Mixer", kMixerRest, "back at rest");
    EXPECT_TRUE(draggable("Mixer"));
    EXPECT_FALSE(obj("Items").activeSelf()) << "stays hidden";
}

// Let go before the batter is mixed, the mixer is off: it rests with its resting picture, wherever
// the finger lifted, and runs again once it is back in the bowl.
TEST_F(Mixing, LetGoBeforeTheBatterIsMixedTheMixerRestsWithItsRestingPicture) {
    struct LetGo {
        const char* name;
        Vec2 where;
    };
    for (LetGo c : {LetGo{"over the bowl", kBowlMiddle}, LetGo{"beside the bowl", kOutside}}) {
        SCOPED_TRACE(c.name);
        press("Mixer");
        moveTo("Mixer", kBowlMiddle, 4);
        game.frames(20);
        ASSERT_EQ(image("Mixer"), "batter/mixer_running");
        moveTo("Mixer", c.where, 3);
        lift(c.where);
        EXPECT_EQ(image("Mixer"), "batter/mixer");
        game.seconds(0.5);
        expectAt("Mixer", kMixerRest, "back at rest");
        EXPECT_EQ(image("Mixer"), "batter/mixer");
        EXPECT_TRUE(draggable("Mixer"));
    }
    press("Mixer");
    moveTo("Mixer", kBowlMiddle, 4);
    EXPECT_EQ(image("Mixer"), "batter/mixer_running");
}

TEST_F(Mixing, NeedsTheWholeClipSummedOverAllTheTimeInTheBowl) {
    const double length = mixing().defaultClipInfo()->length();
    EXPECT_GE(length, 2.5);  // mixing is work...
    EXPECT_LE(length, 3.5);  // ...but not too long for a small child
    double inBowl = 0;
    // Two rounds of at most 54 frames and one of 4 make about 1.87 s in the bowl, less than the
    // shortest length allowed above, so the mixer must still be draggable after each.
    for (int round = 0; round < 3; ++round) {
        press("Mixer");
        moveTo("Mixer", kBowlMiddle, 4);
        int frames = round < 2 ? 50 : 0;
        game.frames(frames);
        inBowl = clip();
        lift(kBowlMiddle);
        game.seconds(0.5);
        EXPECT_TRUE(draggable("Mixer")) << "not done after " << inBowl << " s in the bowl";
    }
    press("Mixer");
    moveTo("Mixer", kBowlMiddle, 4);
    double before = clip();
    // Letting go must not reset the clip: the time from earlier rounds still counts.
    EXPECT_GE(before, inBowl);
    int frames = 0;
    // The limit of 400 frames, about 6.7 s, ends the loop should the mixing never complete.
    while (draggable("Mixer") && frames < 400) {
        game.frames(1);
        ++frames;
    }
    EXPECT_FALSE(draggable("Mixer"));
    // Time already mixed plus the frames just counted gives the clip's length. With 1.8 s done and
    // a clip of 3 s, for instance, 72 more frames would be needed.
    EXPECT_NEAR(before + frames * kFrame, length, 1.5 * kFrame);
}

TEST_F(Mixing, CompletingWhileStillHeldSendsTheMixerAwayAndShowsNext) {
    press("Mixer");
    moveTo("Mixer", kBowlMiddle, 4);
    // The finger stays down throughout, so completion has to come from the clip running out and
    // not from a release.
    game.seconds(3.2);
    EXPECT_FALSE(draggable("Mixer"));
    EXPECT_FALSE(playing("MixerSound"));
    EXPECT_EQ(soundTimes("EndSound", "play").size(), 1u);
    EXPECT_EQ(particleTimes("EndParticls", "play").size(), 1u);
    expectAt("NextBtn", {2.48f, -2.95f}, "in view");
    moveTo("Mixer", {0.5f, -1.0f}, 3);  // the finger goes on; the mixer does not follow
    lift({0.5f, -1.0f});
    game.seconds(0.5);
    expectAt("Mixer", {4.8f, 0.38f}, "gone, not home");
    EXPECT_EQ(game.errorLines(), std::vector<std::string>{});
}

// The batter is mixed in the very frame the clip shows its last picture, not a frame later.
TEST_F(Mixing, TheMixerIsSentAwayInTheFrameTheClipEnds) {
    press("Mixer");
    moveTo("Mixer", kBowlMiddle, 4);
    int frames = 0;
    while (mixing().isPlaying() && frames < 400) {
        game.frames(1);
        ++frames;
    }
    ASSERT_FALSE(mixing().isPlaying());
    EXPECT_FALSE(draggable("Mixer"));
    EXPECT_FALSE(playing("MixerSound"));
    EXPECT_EQ(soundTimes("EndSound", "play").size(), 1u);
}

TEST_F(Mixing, NextLoadsTheOvenScene05SecondsAfterTheTapOnceForTwoTaps) {
    mixToTheEnd();
    game.seconds(0.5);
    game.tapObject("NextBtn");
    double tapped = now();
    game.tapObject("NextBtn");
    game.seconds(1);
    ASSERT_EQ(game.scenesLoaded(), (std::vector<std::string>{"Scene1", "Scene2"}));
    auto load = game.events("scene")[1];
    EXPECT_NEAR(load["t"].get<double>(), tapped + 0.5, kFrame);
    // Each press clicks as the finger lands, the frame before its lift.
    auto clicks = soundTimes("BtnSound", "play");
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_NEAR(clicks[0], tapped - kFrame, 1e-6);
}

TEST_F(Batter, RestartingFromThePausePanelMidPourStartsAgainWithTheCornFlour) {
    game.until(pour("CornFlour") + 2.62);
    double t0 = pour("Sugar");
    ASSERT_GT(t0, 0);
    // The sugar's sound and stream run for 1.2 s from the drop, so the pause falls in the middle
    // of them.
    game.until(t0 + 0.3);  // the sugar is pouring
    game.tapObject("Paused_Menu");
    game.seconds(1);
    game.tapObject("P_Restart");
    game.seconds(1.5);
    ASSERT_EQ(game.scenesLoaded(), (std::vector<std::string>{"Scene1", "Scene1"}));
    double loaded = game.events("scene")[1]["t"].get<double>();
    // The cover's time runs from the new load, so `kCoverGone` is added to that and not to the
    // start of the game.
    game.until(loaded + kCoverGone);
    expectAt("CornFlour", kWaitingSpot, "waiting again");
    EXPECT_TRUE(draggable("CornFlour"));
    EXPECT_GT(at("Sugar").x, 4.7f);
    for (auto& layer : kLayers) EXPECT_EQ(scaleOf(layer), 0.0f) << layer;
    // A full pour after the restart shows that nothing left over from the interrupted one blocks
    // the scene.
    EXPECT_GT(pour("CornFlour"), 0);
    EXPECT_EQ(game.errorLines(), std::vector<std::string>{});
}
