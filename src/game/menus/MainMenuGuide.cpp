#include "game/menus/MainMenuGuide.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/ToolkitButton.h"

namespace cake {

std::optional<Gesture> mainMenuNextTouch(const Scene& scene) {
    // The rate prompt greets every second visit from the third of a run on; a child closes it.
    if (auto* prompt = scene.find("RatePrompt"); prompt && prompt->activeInHierarchy()) {
        if (auto* close = scene.find("RatePromptClose"))
            return Gesture::tap(close->position(), "close the rate prompt");
        return std::nullopt;
    }
    // An open panel (rate, exit, the gallery a child opened) or the grown-ups' gate covers the
    // buttons; wait it out. The gallery is the child's own: a guide never opens or closes it.
    for (const char* panel : {"RatePanel", "ExitPanel", "CallOut", "GalleryBoard"})
        if (auto* p = scene.find(panel); p && p->activeInHierarchy()) return std::nullopt;
    SceneObject* play = scene.find("PlayBtn");
    if (!play || play->localScale().x < 0.99f) return std::nullopt;  // not popped up yet
    if (auto* button = play->get<ToolkitButton>(); !button || !button->enabled())
        return std::nullopt;
    return Gesture::tap(play->position(), "tap play");
}

}  // namespace cake
