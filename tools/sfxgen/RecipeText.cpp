/*
 * Text helpers for the parser: they split a line into tokens, read numbers, and format words and
 * numbers for messages. They keep no state. Tokens are views into the given line, so its text must
 * outlive them.
 */
#include "sfxgen/RecipeText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace sfxgen {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return result;
}

std::string quoted(std::string_view text) {
    // Appended piece by piece: prepending to a temporary trips GCC 12's false -Wrestrict at -O3.
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    return out;
}

std::vector<std::string_view> tokenize(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    const auto isGap = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; };
    while (at < line.size()) {
        while (at < line.size() && isGap(line[at])) {
            ++at;
        }
        // '#' starts a comment only where a token would begin, so the sharp in "F#4" survives.
        if (at >= line.size() || line[at] == '#') {
            break;
        }
        const std::size_t begin = at;
        while (at < line.size() && !isGap(line[at])) {
            ++at;
        }
        tokens.push_back(line.substr(begin, at - begin));
    }
    return tokens;
}

std::optional<double> plainNumber(std::string_view text, std::size_t* used) {
    double value = 0.0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // The fixed format takes no exponent: "1e3" stops after the 1.
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (error != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    const auto length = static_cast<std::size_t>(stop - begin);
    // With `used` the caller handles the rest, such as a unit; without it leftovers are a failure.
    if (used != nullptr) {
        *used = length;
    } else if (length != text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string formatNumber(double value) {
    std::string text = std::to_string(value);
    // 0.300000 becomes "0.3". For 60.000000 the trim stops at the point, which then goes too,
    // leaving "60".
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

}  // namespace sfxgen
