/*
 * Works out the next gesture of the batter scene from the scene's present state alone, keeping
 * nothing between calls. It goes through the ingredients in recipe order, then the mixer, then the
 * next button, and the first one still to be done decides the answer. A prop counts as done when
 * it is gone or has lost its Drag component.
 */
#include "game/batter/BatterGuide.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/anim/SpriteAnimator.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/batter/BatterSpots.h"
#include "game/kitchen/Drag.h"

namespace cake {

namespace {

struct Step {
    const char* prop;
    Vec2 readyAt;  // where it stands when it is its turn
    const char* what;
};

// The order must match the one in which SceneOne brings the props in: the first entry that still
// has its Drag is taken for the current one, and the later ones are not looked at.
constexpr std::array<Step, 6> kIngredients{{
    {"CornFlour", BatterSpots::waiting, "pour the corn flour"},
    {"Sugar", BatterSpots::waiting, "pour the sugar"},
    {"BakingPowder", BatterSpots::waiting, "pour the baking powder"},
    {"Flour", BatterSpots::flourWaiting, "pour the flour"},
    {"MilkJug", BatterSpots::waiting, "pour the milk"},
    {"Egg", BatterSpots::waiting, "crack the egg"},
}};
constexpr Vec3 kIntoTheBowl{-0.2f, -2.0f, 0};

// Standing still where it waits for the child (an arriving prop overshoots and settles first).
bool readyAt(const SceneObject& o, Vec2 spot) {
    Vec3 p = o.position();
    return std::abs(p.x - spot.x) < 0.01f && std::abs(p.y - spot.y) < 0.01f;
}

}  // namespace

std::optional<Gesture> batterNextTouch(const Scene& scene) {
    if (auto* cover = scene.find("LoadingCover"); cover && cover->activeInHierarchy())
        return std::nullopt;

    for (const Step& step : kIngredients) {
        SceneObject* prop = scene.find(step.prop);
        if (!prop || !prop->get<Drag>()) continue;  // poured already
        if (!readyAt(*prop, step.readyAt)) return std::nullopt;
        return Gesture::drag(prop->position(), kIntoTheBowl, step.what, 0.6, 0.2);
    }

    if (SceneObject* mixer = scene.find("Mixer"); mixer && mixer->get<Drag>()) {
        if (!readyAt(*mixer, BatterSpots::mixerRest)) return std::nullopt;
        // Held in the bowl for what is left of the mixing, and a little more.
        double left = 3;
        // The hold is the clip's length less what has played: a 2 second clip stopped at its start
        // gives 2.4, and one playing at 1.5 gives 0.9. With no layer, animator or default clip the
        // 3 stands, giving 3.4.
        if (SceneObject* layer = scene.find("MixingLayer"))
            if (auto* mixing = layer->get<SpriteAnimator>(); mixing && mixing->defaultClipInfo())
                left = mixing->defaultClipInfo()->length() -
                       (mixing->isPlaying() ? mixing->clipTime() : 0);
        return Gesture::drag(mixer->position(), kIntoTheBowl, "mix the batter", 0.6, left + 0.4);
    }

    if (SceneObject* next = scene.find("NextBtn"); next && readyAt(*next, BatterSpots::next))
        return Gesture::tap(next->position(), "on to the oven");
    return std::nullopt;
}

}  // namespace cake
