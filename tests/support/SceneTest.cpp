/*
 * Holds the common steps of scene tests: a fresh game on the fixture's scene, and checks on its
 * objects and trace events by name.
 */
#include "support/SceneTest.h"

#include <cmath>

namespace cake::test {

void SceneTest::restart() {
    game = std::make_unique<TestGame>();
    ASSERT_TRUE(game->begin(scene_));
}

bool SceneTest::at(const std::string& name, float x, float y, float tolerance) {
    Vec3 p = obj(name).position();
    return std::abs(p.x - x) < tolerance && std::abs(p.y - y) < tolerance;
}

int SceneTest::count(const std::string& kind, const std::string& name, const std::string& action) {
    int n = 0;
    for (auto& e : game->events(kind))
        if (e["name"] == name && e["action"] == action) ++n;
    return n;
}

void SceneTest::expectSightsOnEveryShape(const std::vector<SightMoment>& moments) {
    // The sight refers to the game, so it is made after restart() and goes out of scope before the
    // next turn replaces that game.
    for (auto [w, h] : kScreenShapes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        restart();
        StageSight sight(*game, w, h);
        expectSights(sight, moments);
    }
}

}  // namespace cake::test
