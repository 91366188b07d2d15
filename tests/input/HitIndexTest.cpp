#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/HitIndex.h"
#include "engine/input/TouchRouter.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "support/TestGame.h"

using namespace cake;
using namespace cake::test;

namespace {

// A router of our own, told of every component the scene holds now, as the engine tells its own
// router as they arrive.
void tellOfEverything(TouchRouter& router, const Scene& scene) {
    scene.forEachObject([&](SceneObject& o) {
        for (auto& c : o.components())
            if (!c->removed()) router.componentAdded(*c);
    });
}

std::vector<SceneObject*> inSceneOrder(const Scene& scene) {
    std::vector<SceneObject*> all;
    scene.forEachObject([&](SceneObject& o) { all.push_back(&o); });
    return all;
}

}  // namespace

TEST(HitIndex, APressLooksOnlyAtTheObjectsThatCanBeTouched) {
    std::string objects;
    for (int i = 0; i < 1000; ++i)
        objects +=
            R"({"name": "Sprinkle)" + std::to_string(i) +
            R"(", "components": [{"type": "SpriteRenderer", "image": "common/particle_dot"}]}, )";
    objects += R"({"name": "Left", "position": [-3, 0], "components": [{"type": "BoxCollider2D"}]},
                  {"name": "Middle", "children": [{"name": "Inner", "components": [{"type": "BoxCollider2D"}]}]},
                  {"name": "Right", "position": [3, 0], "components": [{"type": "BoxCollider2D"}]})";
    SceneFolder folder(Scenes{{"A", R"({"objects": [)" + objects + "]}"}});
    TestGame game({folder.assets()});
    ASSERT_TRUE(game.begin());
    game.frames(1);
    TouchRouter router;
    tellOfEverything(router, game.scene());
    SceneObject* hit = router.hitAt(game.scene(), {0, 0});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), "Inner");
    EXPECT_EQ(router.hitTestVisits(), 3u) << "of " << game.scene().objectCount() << " objects";
    EXPECT_EQ(router.hitAt(game.scene(), {3, 0})->name(), "Right");
    EXPECT_EQ(router.hitAt(game.scene(), {1.5f, 0}), nullptr);
    EXPECT_EQ(router.hitTestVisits(), 3u);
}

// Every scene of the game, at points all over the stage and beyond it, as the game first shows
// it and after a few seconds of random touches: the index finds what walking the whole scene
// finds.
TEST(HitIndex, FindsWhatWalkingTheWholeSceneFindsInEveryScene) {
    TestGame probe;
    for (const auto& entry : probe.engine().catalogue().entries()) {
        SCOPED_TRACE(entry.name);
        TestGame game;
        ASSERT_TRUE(game.begin(entry.name));
        std::mt19937 random(3);
        std::uniform_real_distribution<float> x(-Camera::kStageHalfWidth * 1.1f,
                                                Camera::kStageHalfWidth * 1.1f);
        std::uniform_real_distribution<float> y(-Camera::kStageHalfHeight * 1.1f,
                                                Camera::kStageHalfHeight * 1.1f);
        for (int round = 0; round < 4; ++round) {
            game.frames(60);
            TouchRouter router;
            tellOfEverything(router, game.scene());
            int hits = 0;
            for (int i = 0; i < 400; ++i) {
                Vec2 at{x(random), y(random)};
                SceneObject* walked = TouchRouter::hitTest(game.scene(), at);
                ASSERT_EQ(router.hitAt(game.scene(), at), walked) << at.x << ", " << at.y;
                hits += walked != nullptr;
            }
            if (entry.name != "Splash") {
                EXPECT_GT(hits, 0);
            }
            game.tap(x(random), y(random));
        }
    }
}

TEST(HitIndex, TellsTheSceneOrderOfAnyTwoObjects) {
    TestGame game;
    ASSERT_TRUE(game.begin("Scene4"));
    game.frames(2);
    std::vector<SceneObject*> all = inSceneOrder(game.scene());
    ASSERT_GT(all.size(), 20u);
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = 0; j < all.size(); ++j)
            ASSERT_EQ(HitIndex::later(game.scene(), *all[i], *all[j]), i > j)
                << all[i]->name() << " / " << all[j]->name();
}

// Under an open card only the card can be touched: the index holds to that as the walk does,
// over the whole stage, the card's own buttons included.
TEST(HitIndex, UnderAnOpenCardFindsOnlyWhatTheWalkFinds) {
    TestGame game;
    ASSERT_TRUE(game.begin("Scene1"));
    game.seconds(4);
    game.tapObject("Paused_Menu");
    game.seconds(1);
    TouchRouter router;
    tellOfEverything(router, game.scene());
    int onTheCard = 0;
    for (float x = -Camera::kStageHalfWidth; x <= Camera::kStageHalfWidth; x += 0.25f)
        for (float y = -Camera::kStageHalfHeight; y <= Camera::kStageHalfHeight; y += 0.25f) {
            SceneObject* walked = TouchRouter::hitTest(game.scene(), {x, y});
            ASSERT_EQ(router.hitAt(game.scene(), {x, y}), walked) << x << ", " << y;
            onTheCard += walked != nullptr;
        }
    EXPECT_GT(onTheCard, 0) << "the card's buttons are there to be touched";
}
