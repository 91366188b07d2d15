#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/StageSight.h"
#include "support/TestGame.h"

namespace cake::test {

// One scene loaded as the first of a fresh game, and the lookups its tests share.
class SceneTest : public ::testing::Test {
  protected:
    explicit SceneTest(std::string scene) : scene_(std::move(scene)) {}

    void SetUp() override { restart(); }
    // A fresh game on the same scene, as if the test had only begun.
    void restart();

    SceneObject& obj(const std::string& name) { return *game->scene().findAny(name); }
    bool at(const std::string& name, float x, float y, float tolerance = 1e-3f);
    // How often the trace's `kind` events name this object with this action.
    int count(const std::string& kind, const std::string& name, const std::string& action = "play");
    // On each screen shape in turn, from a fresh game: the moments reached one after another, and
    // at each what shows and what does not.
    void expectSightsOnEveryShape(const std::vector<SightMoment>& moments);

    std::unique_ptr<TestGame> game;

  private:
    std::string scene_;
};

}  // namespace cake::test
