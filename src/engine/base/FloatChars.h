// Floating-point from_chars/to_chars for a standard library that has only the integer ones
// (libc++ 13, as in Debian's emscripten). floatFromChars and floatToChars behave as
// std::from_chars(first, last, float&) and std::to_chars(first, last, float) do, and are those
// wherever the library has them; elsewhere they are the fallback below.
//
// The fallback leans on the C library: strtof for reading (locale-free in emscripten's musl; under
// glibc it follows LC_NUMERIC, which the game never changes), and printf's correctly rounded %e
// for the shortest digits that read back to the same float.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace cake {

namespace float_chars_fallback {

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool startsWithNoCase(const char* first, const char* last, const char* word) {
    for (; *word; ++word, ++first) {
        if (first == last) return false;
        char c = *first;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != *word) return false;
    }
    return true;
}

// The longest prefix of [first, last) that from_chars' general format accepts; first when none.
inline const char* scanNumber(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (startsWithNoCase(p, last, "inf")) {
        return startsWithNoCase(p, last, "infinity") ? p + 8 : p + 3;
    }
    if (startsWithNoCase(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (isDigit(*q) || *q == '_' || (*q >= 'a' && *q <= 'z') ||
                                 (*q >= 'A' && *q <= 'Z')))
                ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        return p;
    }
    const char* digitsFrom = p;
    while (p != last && isDigit(*p)) ++p;
    bool any = p != digitsFrom;
    if (p != last && *p == '.') {
        const char* fraction = ++p;
        while (p != last && isDigit(*p)) ++p;
        any = any || p != fraction;
    }
    if (!any) return first;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* exponent = q;
        while (q != last && isDigit(*q)) ++q;
        if (q != exponent) p = q;
    }
    return p;
}

inline std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    const char* end = scanNumber(first, last);
    if (end == first) return {first, std::errc::invalid_argument};
    std::string text(first, end);
    errno = 0;
    char* stop = nullptr;
    float parsed = std::strtof(text.c_str(), &stop);
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0.0f))
        return {end, std::errc::result_out_of_range};
    value = parsed;
    return {end, std::errc()};
}

inline std::to_chars_result put(char* first, char* last, const std::string& text) {
    if (last - first < static_cast<std::ptrdiff_t>(text.size()))
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

inline std::to_chars_result toChars(char* first, char* last, float value) {
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return put(first, last, sign + "nan");
    if (std::isinf(value)) return put(first, last, sign + "inf");
    if (value == 0.0f) return put(first, last, sign + "0");

    // The fewest significant digits that read back as this float, and the decimal exponent.
    // printf rounds to the nearest such number; just above a power of two, where the floats below
    // lie twice as close as those above, the nearest may fall outside the float's reach while
    // the next one up, on the wider side, is inside it.
    const double magnitude = std::fabs(static_cast<double>(value));
    char buffer[40];
    std::string digits;
    int exponent = 0;
    for (int precision = 0; precision <= 9 && digits.empty(); ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, magnitude);
        const char* e = std::strchr(buffer, 'e');
        std::string nearest;
        for (const char* p = buffer; p != e; ++p)
            if (*p != '.') nearest += *p;
        int nearestExponent = std::atoi(e + 1);
        std::string up = std::to_string(std::stoull(nearest) + 1);
        int upExponent = nearestExponent + static_cast<int>(up.size() - nearest.size());
        for (auto [candidate, power] :
             {std::pair{nearest, nearestExponent}, std::pair{up, upExponent}}) {
            std::string text =
                candidate + "e" + std::to_string(power - static_cast<int>(candidate.size()) + 1);
            if (std::strtof(text.c_str(), nullptr) == std::fabs(value)) {
                digits = candidate;
                exponent = power;
                break;
            }
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int count = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    std::snprintf(buffer, sizeof buffer, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += buffer;

    std::string fixed;
    if (exponent < 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (count <= exponent + 1) {
        // Every whole number of this length reads back as the float: the standard picks the
        // nearest, which is the float's own value (a float this large is a whole number).
        std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(static_cast<double>(value)));
        fixed = buffer;
    } else {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return put(first, last, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

}  // namespace float_chars_fallback

#if defined(__cpp_lib_to_chars)
inline std::from_chars_result floatFromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
inline std::to_chars_result floatToChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
#else
inline std::from_chars_result floatFromChars(const char* first, const char* last, float& value) {
    return float_chars_fallback::fromChars(first, last, value);
}
inline std::to_chars_result floatToChars(char* first, char* last, float value) {
    return float_chars_fallback::toChars(first, last, value);
}
#endif

}  // namespace cake
