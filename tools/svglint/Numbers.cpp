/*
 * Scans the text once from left to right, skipping separators and letting std::from_chars, which
 * ignores the locale, read each number; blank text gives an empty list, not nullopt.
 */
#include "svglint/Numbers.h"

#include <cctype>
#include <charconv>
#include <cstddef>
#include <system_error>

namespace svglint {

std::optional<std::vector<double>> parseNumbers(const std::string& text) {
    std::vector<double> numbers;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == ',') {
            ++i;
            continue;
        }
        double value = 0.0;
        auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
        if (ec != std::errc{}) {
            return std::nullopt;
        }
        numbers.push_back(value);
        // Resumes right where the number ended, so "1-2" reads as 1 and -2.
        i = static_cast<std::size_t>(ptr - text.data());
    }
    return numbers;
}

}  // namespace svglint
