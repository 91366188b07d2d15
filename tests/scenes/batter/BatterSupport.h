#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "game/kitchen/Drag.h"
#include "support/TestGame.h"

namespace cake::test {

// Where to press a prop standing at `prop` and where to lift the finger so that the prop's middle
// ends exactly on `value` in x (or y), near `target`; none when floats cannot land there.
struct ExactGrip {
    Vec2 press, lift;
};
std::optional<ExactGrip> exactGrip(const Camera& camera, Vec3 prop, Vec2 target, bool isX,
                                   float value);

// The batter scene as a child meets it: loaded, and the loading cover gone (it lifts at 3.9 s).
struct BatterGame {
    static constexpr Vec2 kBowlMiddle{-0.2f, -2.0f};
    static constexpr Vec2 kWaitingSpot{2.145856f, 0.38f};
    static constexpr Vec2 kFlourWaitingSpot{-1.93f, 0.66f};
    static constexpr Vec2 kMixerRest{1.29f, 0.3142167f};
    static constexpr double kCoverGone = 4.0;
    static inline const std::vector<std::string> kIngredients = {
        "CornFlour", "Sugar", "BakingPowder", "Flour", "MilkJug", "Egg"};

    BatterGame();
    TestGame game;

    SceneObject& obj(const std::string& name) { return *game.scene().findAny(name); }
    Vec3 at(const std::string& name) { return obj(name).position(); }
    bool draggable(const std::string& name) { return obj(name).get<Drag>() != nullptr; }
    double now() { return game.clock().time; }

    // The finger goes down on the prop's middle and travels in a straight line to `to`, one step a
    // frame; it stays down. Returns the game time of the frame the prop left the finger (a drop),
    // or a negative number if it never did.
    double press(const std::string& name);
    double moveTo(const std::string& name, Vec2 to, int steps = 8);
    void lift(Vec2 at);
    // Drags the prop into the bowl, holds it there `holdFrames` frames and lifts: the drop's time.
    double pour(const std::string& name, int holdFrames = 0);
    // Pours every ingredient in turn, each as soon as it is in place; the egg's drop time.
    double pourAll();
    // After the egg: the mixer in place, then held in the bowl until the batter is mixed.
    void mixToTheEnd();
    std::vector<double> soundTimes(const std::string& name, const std::string& action);
    std::vector<double> particleTimes(const std::string& name, const std::string& action);
};

}  // namespace cake::test
