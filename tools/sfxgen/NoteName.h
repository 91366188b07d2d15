#pragma once

#include <optional>
#include <string_view>

namespace sfxgen {

// "A4" -> 440 Hz, "C#5" / "Db5", "Bb3"; octaves 0 to 9, equal temperament. Empty when the
// text is not a note name.
std::optional<double> noteFrequency(std::string_view name);

}  // namespace sfxgen
