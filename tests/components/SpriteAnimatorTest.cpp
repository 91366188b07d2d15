/*
 * Steps a headless scene frame by frame and checks which picture a clip animator shows and when
 * its completion handler runs. A test builds a Fixture, which writes the scene to a folder, starts
 * the game and counts completions; it then drives the animator directly and lets frames pass. The
 * picture is read from the SpriteRenderer on the same object, so the checks cover what the
 * animator hands on as well as its own state. The frame counts follow from the clips: at 60 frames
 * and 10 pictures a second, a picture lasts 6 frames.
 */
#include <gtest/gtest.h>

#include "engine/anim/SpriteAnimator.h"
#include "engine/anim/ToolkitSprite.h"
#include "engine/render/SpriteRenderer.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// Four pictures at 10 per second: each shows for 6 frames of 1/60 s, the clip lasts 24 frames.
constexpr const char* kScene = R"({"objects": [
    {"name": "Layer", "components": [
        {"type": "SpriteRenderer", "image": "common/particle_dot"},
        {"type": "ToolkitSprite"},
        {"type": "SpriteAnimator", "defaultClip": "mix", "clips": [
            {"name": "spin", "frames": ["common/particle_heart"], "fps": 5},
            {"name": "mix", "fps": 10, "loop": false, "frames":
                ["common/particle_star", "common/particle_heart", "common/particle_sparkle", "common/particle_confetti"]}]}]},
    {"name": "Looper", "components": [
        {"type": "SpriteRenderer", "image": "common/particle_dot"},
        {"type": "SpriteAnimator", "playOnStart": true, "clips": [
            {"name": "blink", "fps": 10, "frames": ["common/particle_star", "common/particle_heart"]}]}]}]})";

struct Fixture {
    Fixture() : folder(Scenes{{"A", kScene}}), game({folder.assets()}) {
        EXPECT_TRUE(game.begin());
        layer = game.scene().find("Layer");
        anim = layer->get<SpriteAnimator>();
        // The handler captures this, so the fixture has to stay where it was built; the tests keep
        // it as a local and do not copy it.
        anim->setCompletionHandler([this] { ++completions; });
    }
    const std::string& image() const { return layer->get<SpriteRenderer>()->image; }

    // Must stay declared before game: members are built in this order, and game takes
    // folder.assets().
    SceneFolder folder;
    TestGame game;
    SceneObject* layer = nullptr;
    SpriteAnimator* anim = nullptr;
    int completions = 0;
};

}  // namespace

TEST(SpriteAnimator, PlaysOncePausesResumesAndCompletesExactlyOnce) {
    Fixture f;
    EXPECT_FALSE(f.anim->isPlaying());
    EXPECT_EQ(f.image(), "common/particle_dot");
    f.anim->play();
    EXPECT_EQ(f.image(), "common/particle_star") << "the first picture at once";
    f.game.frames(5);
    EXPECT_EQ(f.image(), "common/particle_star");
    f.game.frames(1);
    EXPECT_EQ(f.image(), "common/particle_heart");

    f.anim->pause();
    EXPECT_TRUE(f.anim->isPlaying());
    EXPECT_TRUE(f.anim->isPaused());
    f.game.frames(60);
    EXPECT_EQ(f.image(), "common/particle_heart");
    f.anim->pause();  // pausing a paused clip leaves it paused
    f.anim->play();   // and playing the clip that is already playing changes nothing
    EXPECT_TRUE(f.anim->isPaused());
    EXPECT_EQ(f.image(), "common/particle_heart");

    f.anim->resume();
    EXPECT_FALSE(f.anim->isPaused());
    // The 60 paused frames count for nothing: 6 before the pause and 17 now make 23, and 23 / 6
    // rounds down to 3, the fourth picture.
    f.game.frames(17);  // 23 of its 24 frames played
    EXPECT_TRUE(f.anim->isPlaying());
    EXPECT_EQ(f.image(), "common/particle_confetti");
    EXPECT_EQ(f.completions, 0);
    f.game.frames(1);
    EXPECT_FALSE(f.anim->isPlaying());
    EXPECT_EQ(f.completions, 1);
    f.game.frames(60);
    EXPECT_EQ(f.completions, 1);
    EXPECT_EQ(f.image(), "common/particle_confetti") << "the last picture stays";
}

TEST(SpriteAnimator, PlayingTheRunningClipAgainGoesOnFromWhereItIs) {
    Fixture f;
    f.anim->play();
    f.game.frames(14);
    // If play() restarted the running clip, the last of these ten calls would leave it about one
    // frame in, still playing and with no completion.
    for (int i = 0; i < 10; ++i) {
        f.anim->play();  // as a step that runs every frame would
        f.game.frames(1);
    }
    EXPECT_FALSE(f.anim->isPlaying()) << "14 + 10 frames: the full clip, not restarted";
    EXPECT_EQ(f.completions, 1);
    f.anim->play();  // once finished, play starts it over
    EXPECT_TRUE(f.anim->isPlaying());
    EXPECT_EQ(f.image(), "common/particle_star");
}

TEST(SpriteAnimator, ANewHandlerReplacesTheOldAndAFaultInItStaysInside) {
    Fixture f;
    int second = 0;
    f.anim->setCompletionHandler([&] {
        // Counting before the throw proves that the handler ran; the single error line below shows
        // that its exception was logged and did not escape from frames().
        ++second;
        throw std::runtime_error("no \"Bowl\"");
    });
    f.anim->play();
    f.game.frames(30);
    EXPECT_EQ(f.completions, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(f.game.errorLines().size(), 1u);
}

TEST(SpriteAnimator, ALoopingClipStartedWithTheSceneNeverCompletes) {
    Fixture f;
    auto* looper = f.game.scene().find("Looper");
    auto* anim = looper->get<SpriteAnimator>();
    int completions = 0;
    anim->setCompletionHandler([&] { ++completions; });
    EXPECT_TRUE(anim->isPlaying());
    std::vector<std::string> seen;
    // The picture is read before the step, so the samples fall 0, 6, 12 and 18 frames in; the clip
    // lasts 12 frames, which makes the third sample the start of its second round.
    for (int i = 0; i < 4; ++i) {
        seen.push_back(looper->get<SpriteRenderer>()->image);
        f.game.frames(6);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"common/particle_star", "common/particle_heart",
                                              "common/particle_star", "common/particle_heart"}));
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(anim->isPlaying());
}

TEST(ToolkitSprite, SetsTheRenderersPictureByName) {
    Fixture f;
    f.layer->get<ToolkitSprite>()->setSprite("common/particle_heart");
    EXPECT_EQ(f.image(), "common/particle_heart");
}
