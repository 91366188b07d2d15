#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sfxgen {

// The words of recipe text, shared by the parts of the parser.

std::string lowered(std::string_view text);
// In single quotes, as error messages show what the designer wrote.
std::string quoted(std::string_view text);
// Splits a line into words. Commas separate like spaces, so note lists can be written
// "C5:1, E5:1". A '#' that begins a word starts a comment; inside a word it is a sharp.
std::vector<std::string_view> tokenize(std::string_view line);
// Parses a plain decimal number; empty when the text is anything else (including inf/nan).
// With `used`, a number may be followed by more text (a unit) and `used` says where it ended.
std::optional<double> plainNumber(std::string_view text, std::size_t* used = nullptr);
// A number as short as it can be written, for messages: 0.5, not 0.500000.
std::string formatNumber(double value);

}  // namespace sfxgen
