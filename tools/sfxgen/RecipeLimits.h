#pragma once

namespace sfxgen {

// Every pitch a recipe names, as a frequency or a note, lies in this range of hertz.
inline constexpr double kLowestFrequency = 10.0;
inline constexpr double kHighestFrequency = 20000.0;

}  // namespace sfxgen
