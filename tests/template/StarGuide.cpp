#include "template/StarGuide.h"

#include "engine/core/Scene.h"
#include "engine/ui/ToolkitButton.h"

namespace cake {

// A guide only reads the scene: it looks at where props are and what the buttons would do, and
// answers with the one touch a child would make now, or nothing while the scene is busy.
std::optional<Gesture> starNextTouch(const Scene& scene) {
    const SceneObject* star = scene.find("Star");
    if (!star || star->localScale().x < 0.99f) return std::nullopt;
    const auto* button = star->get<ToolkitButton>();
    if (!button || !button->enabled()) return std::nullopt;
    return Gesture::tap(star->position(), "tap the star");
}

}  // namespace cake
