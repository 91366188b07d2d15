#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cake {

// The order a round of the game plays its scenes in: the splash, the menu, then the five cooking
// steps. After the eating scene the child chooses (play again, or back to the menu), so nothing
// is said to come next.
std::optional<std::string> upcomingScene(std::string_view current);

}  // namespace cake
