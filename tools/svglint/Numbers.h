#pragma once

#include <optional>
#include <string>
#include <vector>

namespace svglint {

// A list of numbers separated by spaces or commas, as in viewBox="0 0 120 80"; empty when any
// of it is not a number.
std::optional<std::vector<double>> parseNumbers(const std::string& text);

}  // namespace svglint
