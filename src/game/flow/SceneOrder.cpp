#include "game/flow/SceneOrder.h"

#include <array>
#include <utility>

namespace cake {

std::optional<std::string> upcomingScene(std::string_view current) {
    // Each as its scene's script moves on: the splash by itself, the menu's play button, and each
    // cooking step once it is done.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kNext{{
        {"Splash", "MainMenu"},
        {"MainMenu", "Scene1"},
        {"Scene1", "Scene2"},
        {"Scene2", "Scene3"},
        {"Scene3", "Scene4"},
        {"Scene4", "Scene5"},
    }};
    for (auto [scene, next] : kNext)
        if (scene == current) return std::string(next);
    return std::nullopt;
}

}  // namespace cake
