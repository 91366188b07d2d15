/*
 * Steps a lone object with a RigidBody through a running game and compares its velocity and
 * position with values worked out by hand. The object starts at (1, 2, 0), and each frame is one
 * step of 1/60 s.
 */
#include <gtest/gtest.h>

#include "engine/physics/RigidBody.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {
struct Fixture {
    Fixture()
        : folder(Scenes{{"A", R"({"objects": [{"name": "Doll", "position": [1, 2, 0]}]})"}}),
          game({folder.assets()}) {
        EXPECT_TRUE(game.begin());
        doll = game.scene().find("Doll");
    }
    SceneFolder folder;
    TestGame game;
    SceneObject* doll = nullptr;
};
}  // namespace

TEST(RigidBody, ADroppedPropFallsAwayUnderGravity) {
    Fixture f;
    auto& body = f.doll->add<RigidBody>();
    // Each step adds to the velocity before moving, so the fall is g / 3600 times 1 + 2 + ... + 60
    // = 1830, which is g * 61 / 120.
    f.game.frames(60);
    EXPECT_NEAR(body.velocity().y, -9.81f, 1e-3);
    // About half g t squared; the steps add up to a touch more.
    EXPECT_NEAR(f.doll->position().y, 2 - 9.81f * 61 / 120, 1e-3);
    EXPECT_EQ(f.doll->position().x, 1);
}

TEST(RigidBody, APushChangesTheVelocityByItsSizeOverTheMass) {
    Fixture f;
    auto& body = f.doll->add<RigidBody>();
    body.mass = 2;
    body.useGravity = false;
    body.addForce({0, 0, 10}, ForceMode::Impulse);
    EXPECT_EQ(body.velocity().z, 5);
    body.addForce({60, 0, 0});  // a force: spread over one step of 1/60 s
    f.game.frames(1);
    // 60 over a mass of 2 is 30, and 1/60 s of that gives 0.5.
    EXPECT_NEAR(body.velocity().x, 0.5f, 1e-5);
    f.game.frames(1);
    EXPECT_NEAR(body.velocity().x, 0.5f, 1e-5) << "a force lasts one step only";
    EXPECT_NEAR(f.doll->position().z, 10.0f / 60, 1e-4);
}

TEST(RigidBody, AKinematicBodyStaysPut) {
    Fixture f;
    auto& body = f.doll->add<RigidBody>();
    body.isKinematic = true;
    body.addForce({100, 0, 0});
    f.game.frames(30);
    EXPECT_EQ(f.doll->position(), (Vec3{1, 2, 0}));
}
