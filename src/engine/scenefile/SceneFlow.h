#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cake {

// The game's answer to "which scene is likely to come after this one?", by scene name: a front
// end asks it to prefetch the next scene's pictures while the current one plays. Nothing when
// the game cannot tell ahead (the last scene, a choice the child has still to make). Only a
// hint: what is actually loaded is decided by the scene scripts as they play.
using SceneFlow = std::function<std::optional<std::string>(std::string_view current)>;

}  // namespace cake
