/*
 * Plays the batter scene with a simulated finger, advancing the game a frame per finger step, and
 * reads sounds and particles back from recorded events. A drop shows as the frame in which a prop
 * loses its Drag component, and that frame's time is what the tests measure from. Moves build on
 * each other: press sets the grab offset that moveTo continues from, and lift ends the hold.
 * pourAll expects no ingredient poured yet, and mixToTheEnd expects the egg just dropped.
 */
#include "scenes/batter/BatterSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"

namespace cake::test {

// Floats around a slightly off-centre grip, one step at a time.
std::optional<ExactGrip> exactGrip(const Camera& camera, Vec3 prop, Vec2 target, bool isX,
                                   float value) {
    auto coord = [&](Vec3 v) { return isX ? v.x : v.y; };
    Vec2 press = camera.worldToScreen({prop.x + 0.02f, prop.y + 0.02f, 0});
    // Each tiny shift of the press changes how the grab offset rounds, which opens new landing
    // positions when no lift point works for the last one.
    for (int i = 0; i < 300; ++i, press.x = std::nextafter(press.x, 1e9f)) {
        Vec3 offset = prop - camera.screenToWorld({press.x, press.y, 0});
        Vec2 guess = camera.worldToScreen({target.x - offset.x, target.y - offset.y, 0});
        float up = isX ? guess.x : guess.y, down = up;
        for (int k = 0; k < 300; ++k) {
            for (float c : {up, down}) {
                Vec2 lift = isX ? Vec2{c, guess.y} : Vec2{guess.x, c};
                // Exact equality is the point: a near miss would land on one side of the edge
                // instead of on it.
                if (coord(camera.screenToWorld({lift.x, lift.y, 0}) + offset) == value)
                    return ExactGrip{press, lift};
            }
            up = std::nextafter(up, 1e9f);
            down = std::nextafter(down, -1e9f);
        }
    }
    return std::nullopt;
}

BatterGame::BatterGame() {
    EXPECT_TRUE(game.begin("Scene1"));
    game.until(kCoverGone);
}

double BatterGame::press(const std::string& name) {
    Vec3 from = at(name);
    game.down(from.x, from.y);
    game.frames(1);
    return draggable(name) ? -1 : now();
}

double BatterGame::moveTo(const std::string& name, Vec2 to, int steps) {
    // Where the finger is now: the prop's middle moved by the finger, less the grab offset.
    Vec3 offset = draggable(name) ? obj(name).get<Drag>()->offset : Vec3{};
    Vec3 from = at(name) - offset;
    double dropped = -1;
    for (int i = 1; i <= steps; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(steps);
        bool before = draggable(name);
        game.move(from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k);
        game.frames(1);
        // Only the change from draggable to not counts, so a prop that had already left the finger
        // gives -1.
        if (before && !draggable(name) && dropped < 0) dropped = now();
    }
    return dropped;
}

void BatterGame::lift(Vec2 where) {
    game.up(where.x, where.y);
    game.frames(1);
}

double BatterGame::pour(const std::string& name, int holdFrames) {
    press(name);
    double dropped = moveTo(name, kBowlMiddle);
    game.frames(holdFrames);
    lift(kBowlMiddle);
    return dropped;
}

double BatterGame::pourAll() {
    double dropped = -1;
    for (auto& name : kIngredients) {
        // The wait depends on the previous prop: the milk jug takes 2.9 s to bring in the egg, the
        // others 2.6 s. The extra 0.02 s is just over one 60 Hz frame.
        if (dropped >= 0) game.until(dropped + (name == "Egg" ? 2.9 : 2.6) + 0.02);
        dropped = pour(name);
        EXPECT_GT(dropped, 0) << name << " was not poured";
    }
    return dropped;
}

void BatterGame::mixToTheEnd() {
    game.seconds(1.2);
    press("Mixer");
    moveTo("Mixer", kBowlMiddle);
    // Losing Drag marks the batter as mixed; the cap of 300 frames keeps a mixer that never
    // finishes from hanging the test.
    for (int i = 0; i < 60 * 5 && draggable("Mixer"); ++i) game.frames(1);
    lift(kBowlMiddle);
}

namespace {
std::vector<double> times(TestGame& game, const char* kind, const std::string& name,
                          const std::string& action) {
    std::vector<double> out;
    for (auto& e : game.events(kind))
        if (e["name"] == name && e["action"] == action) out.push_back(e["t"].get<double>());
    return out;
}
}  // namespace

std::vector<double> BatterGame::soundTimes(const std::string& name, const std::string& action) {
    return times(game, "sound", name, action);
}

std::vector<double> BatterGame::particleTimes(const std::string& name, const std::string& action) {
    return times(game, "particles", name, action);
}

}  // namespace cake::test
