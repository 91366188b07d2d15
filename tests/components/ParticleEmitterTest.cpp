/*
 * Plays a single emitter in a small running game and checks its live particles and the play and
 * stop events it traces. Fixture writes the scene from a few JSON settings, starts the game and
 * looks the emitter up. Time passes only through frames(), at 60 frames a second, so the expected
 * counts and positions follow from the number of frames run.
 */
#include <gtest/gtest.h>

#include "engine/particles/ParticleEmitter.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// The settings are further keys of the component. The comma is added only when there are some,
// because JSON allows none before the closing brace.
std::string emitterScene(const std::string& settings) {
    return R"({"objects": [{"name": "Sparks", "position": [1, 2, 0], "components": [
        {"type": "ParticleEmitter", "image": "common/particle_sparkle")" +
           (settings.empty() ? "" : ", " + settings) + "}]}]}";
}

struct Fixture {
    explicit Fixture(const std::string& settings, std::uint64_t seed = 1)
        : folder(Scenes{{"A", emitterScene(settings)}}), game({folder.assets(), {}, seed}) {
        EXPECT_TRUE(game.begin());
        object = game.scene().find("Sparks");
        emitter = object->get<ParticleEmitter>();
    }
    // Counts the traced events of Sparks with the given action since the game began.
    size_t traced(const std::string& action) const {
        size_t n = 0;
        for (auto& e : game.events("particles"))
            if (e["name"] == "Sparks" && e["action"] == action) ++n;
        return n;
    }
    // Must stay declared before game: members are initialised in this order, and game is built
    // from folder.assets().
    SceneFolder folder;
    TestGame game;
    SceneObject* object = nullptr;
    ParticleEmitter* emitter = nullptr;
};

}  // namespace

TEST(ParticleEmitter, PlayingARunningEmitterNeitherRestartsItNorTracesAgain) {
    Fixture f(R"("rate": 60, "burst": 5, "lifetime": 10)");
    f.emitter->play();
    f.game.frames(1);
    EXPECT_EQ(f.emitter->particles().size(), 6u) << "the burst, then one a frame";
    for (int i = 0; i < 9; ++i) {
        f.emitter->play();
        f.game.frames(1);
    }
    // 5 from the single burst and 10 from ten frames at one a frame. A restart on each play()
    // would have added more bursts.
    EXPECT_EQ(f.emitter->particles().size(), 15u) << "no second burst";
    EXPECT_EQ(f.traced("play"), 1u);

    f.emitter->stop();
    f.emitter->stop();
    EXPECT_FALSE(f.emitter->isPlaying());
    EXPECT_EQ(f.traced("stop"), 1u) << "stopping a stopped emitter says nothing";
    f.game.frames(5);
    EXPECT_EQ(f.emitter->particles().size(), 15u)
        << "stopping lets the live ones fade, it makes no more";
}

TEST(ParticleEmitter, ParticlesLiveInTheWorldAndDieOfAge) {
    Fixture f(
        R"("rate": 0, "burst": 3, "lifetime": 0.5, "speed": [2, 2], "direction": 0, "spread": 0,
                 "gravity": 0, "sizeStart": 0.4, "sizeEnd": 0, "colorStart": [1, 1, 1, 1], "colorEnd": [1, 1, 1, 0])");
    f.emitter->play();
    f.game.frames(1);  // born where the emitter stands, this frame
    f.object->setPosition({-4, -3, 0});
    // 15 frames are 0.25 s, so x goes from 1 to 1.5 although the emitter has moved away. That is
    // half the lifetime of 0.5 s, hence half the size, 0.2, and half the alpha, 0.5.
    f.game.frames(15);  // 0.25 s of flight to the right at 2 units/s
    ASSERT_EQ(f.emitter->particles().size(), 3u);
    for (auto& p : f.emitter->particles()) {
        EXPECT_NEAR(p.position.x, 1.5f, 1e-3);
        EXPECT_NEAR(p.position.y, 2, 1e-3);
        EXPECT_NEAR(p.size, 0.2f, 1e-3);
        EXPECT_NEAR(p.color.a, 0.5f, 1e-3);
    }
    f.game.frames(15);
    EXPECT_TRUE(f.emitter->particles().empty());
}

TEST(ParticleEmitter, AnEmitterThatDoesNotLoopStopsEmittingAfterItsDurationUntraced) {
    Fixture f(R"("rate": 30, "loop": false, "duration": 0.5, "lifetime": 5)");
    f.emitter->play();
    f.game.frames(40);
    EXPECT_FALSE(f.emitter->isPlaying());
    // 30 a second for 0.5 s make 15; the remaining frames of the 40 add none.
    EXPECT_EQ(f.emitter->particles().size(), 15u);
    EXPECT_EQ(f.traced("stop"), 0u);
    f.emitter->play();  // over, so it starts again
    EXPECT_EQ(f.traced("play"), 2u);
}

TEST(ParticleEmitter, KeepsUnderItsCapAndRepeatsItselfForTheSameSeed) {
    auto run = [](std::uint64_t seed) {
        Fixture f(
            R"("rate": 600, "lifetime": 10, "maxParticles": 50, "speed": [0.5, 3], "spread": 180, "radius": 0.5,
                     "spin": [-90, 90])",
            seed);
        f.emitter->play();
        // At 600 a second, 30 frames would make 300 particles, so the cap of 50 is well exceeded.
        f.game.frames(30);
        EXPECT_EQ(f.emitter->particles().size(), 50u);
        std::vector<float> xs;
        // Position and rotation are summed so that the comparison covers the random speed and
        // direction as well as the random spin.
        for (auto& p : f.emitter->particles()) xs.push_back(p.position.x + p.rotation);
        return xs;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(ParticleEmitter, HidingItClearsItAndPlayOnAwakeStartsItWhenShown) {
    Fixture f(R"("playOnAwake": true, "rate": 60, "lifetime": 10)");
    EXPECT_TRUE(f.emitter->isPlaying());
    f.game.frames(10);
    f.object->setActive(false);
    EXPECT_FALSE(f.emitter->isPlaying());
    EXPECT_TRUE(f.emitter->particles().empty());
    f.object->setActive(true);
    EXPECT_TRUE(f.emitter->isPlaying());
    // Once when the game began and once when the object was shown again.
    EXPECT_EQ(f.traced("play"), 2u);
}
