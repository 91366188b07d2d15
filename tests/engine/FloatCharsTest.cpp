// The browser build's standard library has no floating-point from_chars/to_chars, so it uses the
// fallback of FloatChars.h. Here, where the real ones exist, the fallback must answer exactly as
// they do: the same value, the same end, the same error, the same characters.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/FloatChars.h"

namespace {

using cake::float_chars_fallback::fromChars;
using cake::float_chars_fallback::toChars;

constexpr float kUntouched = -12345.5f;

struct Read {
    std::ptrdiff_t used;
    std::errc ec;
    float value;
};

Read readStd(const std::string& s) {
    float v = kUntouched;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return {r.ptr - s.data(), r.ec, v};
}

Read readFallback(const std::string& s) {
    float v = kUntouched;
    auto r = fromChars(s.data(), s.data() + s.size(), v);
    return {r.ptr - s.data(), r.ec, v};
}

bool sameFloat(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

TEST(FloatChars, ReadsAsTheStandardLibraryDoes) {
    const std::vector<std::string> cases = {
        // what SVG boxes hold
        "0", "750", "1334.5", "-0.25", "750px", "0,0,750,1334", "12.5.6", "1e3", "1E-3", "2.5e+2",
        // the edges of the grammar
        ".5", "5.", ".", "-", "", "+1", " 1", "abc", "1e", "1e+", "1ex", "-.5e-1", "0x10", "00012",
        "inf", "-Infinity", "infinit", "INF", "nan", "-NaN", "nan(abc_12)", "nan(", "nan()x",
        // digits beyond a float's precision, and the rounding between two floats
        "3.14159265358979323846264338327950288", "16777217", "0.1000000000000000055511151231257827",
        // out of range, and the smallest ones
        "3.5e38", "-1e39", "1e-50", "1e-45", "1.4e-45", "1.17549435e-38"};
    for (const auto& s : cases) {
        SCOPED_TRACE("input '" + s + "'");
        Read expected = readStd(s), got = readFallback(s);
        EXPECT_EQ(got.used, expected.used);
        EXPECT_EQ(got.ec, expected.ec);
        EXPECT_TRUE(sameFloat(got.value, expected.value)) << got.value << " vs " << expected.value;
    }
}

std::string writeStd(float v) {
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

std::string writeFallback(float v) {
    char buffer[64];
    auto r = toChars(buffer, buffer + sizeof buffer, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buffer, r.ptr);
}

TEST(FloatChars, WritesTheShortestFormAsTheStandardLibraryDoes) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {180.0f, "180"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {1e10f, "1e+10"},
        {123456792.0f, "123456792"},
        {1e-7f, "1e-07"},
        {0.0001f, "1e-04"},
        {0.001f, "0.001"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(writeStd(c.value), c.text);
        EXPECT_EQ(writeFallback(c.value), c.text);
    }
    EXPECT_EQ(writeFallback(std::numeric_limits<float>::quiet_NaN()), "nan");
}

// A spread over every binade, and the neighbours of the powers of two, where the gap to the
// float below is half the gap above and the shortest digits are easiest to get wrong.
TEST(FloatChars, WritesEveryKindOfFloatAsTheStandardLibraryDoes) {
    std::vector<float> values;
    for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 0x7f800000u / 60000u)
        values.push_back(std::bit_cast<float>(bits));
    for (int e = -149; e <= 127; ++e) {
        float p = std::ldexp(1.0f, e);
        values.push_back(p);
        values.push_back(std::nextafter(p, 0.0f));
        values.push_back(std::nextafter(p, std::numeric_limits<float>::infinity()));
    }
    for (int i = 0; i <= 2000; ++i) values.push_back(static_cast<float>(i) / 8.0f);
    int differing = 0;
    for (float v : values) {
        for (float signed_v : {v, -v}) {
            std::string expected = writeStd(signed_v), got = writeFallback(signed_v);
            if (got != expected && ++differing <= 10)
                ADD_FAILURE() << "bits " << std::bit_cast<std::uint32_t>(signed_v) << ": '" << got
                              << "', the standard library writes '" << expected << "'";
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(FloatChars, ReportsATooSmallBufferAsTheStandardLibraryDoes) {
    for (float v : {180.0f, -0.125f, 1e10f}) {
        std::string full = writeStd(v);
        std::vector<char> buffer(full.size() - 1);
        auto expected = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
        auto got = toChars(buffer.data(), buffer.data() + buffer.size(), v);
        EXPECT_EQ(got.ec, std::errc::value_too_large);
        EXPECT_EQ(got.ec, expected.ec);
        EXPECT_EQ(got.ptr, expected.ptr);
    }
}

}  // namespace
