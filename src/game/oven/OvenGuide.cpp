#include "game/oven/OvenGuide.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/ui/ToolkitButton.h"
#include "game/kitchen/Drag.h"
#include "game/kitchen/NextButtonTap.h"

namespace cake {

namespace {

// On the counter, where it arrives and where it goes back to when let go short of the oven. A
// bowl still rising from below is left alone until it gets there.
bool bowlOnTheCounter(Vec3 p) {
    return std::abs(p.x) < 0.2f && p.y > -2.45f && p.y < -1.9f;
}

}  // namespace

std::optional<Gesture> ovenNextTouch(const Scene& scene) {
    if (auto tap = tapNextButtonOnStage(scene, "go on to the cream")) return tap;

    if (const SceneObject* button = scene.find("ONBtn")) {
        const auto* b = button->get<ToolkitButton>();
        if (b && b->enabled()) {
            const std::string& action = b->actionUp();
            return Gesture::tap(button->position(), action == "OFFBtn_Func"   ? "close the oven"
                                                    : action == "OpenTheOven" ? "take out the cake"
                                                                              : "open the oven");
        }
    }

    if (const SceneObject* bowl = scene.find("Bowl");
        bowl && bowl->get<Drag>() && bowlOnTheCounter(bowl->position())) {
        Vec3 from = bowl->position();
        return Gesture::drag(from, {from.x, 1.5f, 0}, "put the bowl in the oven", 0.6, 0.1);
    }
    return std::nullopt;
}

}  // namespace cake
