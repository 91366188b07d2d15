/*
 * Turns single JSON values from scene files into typed fields, checking kind and shape first. A
 * wrong value goes to the context's fail, which does not return, so the code after a check can
 * rely on it. The vector and list readers build on the single-value ones, while object references,
 * images and sounds are handed to the context to resolve or check.
 */
#include "engine/core/FieldReaders.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/base/JsonReading.h"

namespace cake::fields {

using nlohmann::json;

int readInt(const json& v, FieldContext& ctx) {
    // 3 passes here, but 3.0 is held as a floating-point number and ends at the fault below.
    if (v.is_number_integer()) {
        auto n = v.get<long long>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            ctx.fail("integer out of range");
        return static_cast<int>(n);
    }
    if (v.is_number_unsigned()) ctx.fail("integer out of range");
    ctx.fail("expected an integer, got " + excerpt(v));
    throw std::logic_error("unreachable");
}

// Takes integers as well, so 2 reads as 2.0.
float readFloat(const json& v, FieldContext& ctx) {
    if (!v.is_number()) ctx.fail("expected a number, got " + excerpt(v));
    double d = v.get<double>();
    if (!std::isfinite(d)) ctx.fail("expected a finite number");
    return static_cast<float>(d);
}

bool readBool(const json& v, FieldContext& ctx) {
    if (!v.is_boolean()) ctx.fail("expected true or false, got " + excerpt(v));
    return v.get<bool>();
}

std::string readString(const json& v, FieldContext& ctx) {
    if (!v.is_string()) ctx.fail("expected a string, got " + excerpt(v));
    return v.get<std::string>();
}

Vec3 readVec3(const json& v, FieldContext& ctx) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) ctx.fail("expected [x, y] or [x, y, z]");
    Vec3 out{readFloat(v[0], ctx), readFloat(v[1], ctx), 0};
    if (v.size() == 3) out.z = readFloat(v[2], ctx);
    return out;
}

Vec2 readVec2(const json& v, FieldContext& ctx) {
    if (!v.is_array() || v.size() != 2) ctx.fail("expected [x, y]");
    return {readFloat(v[0], ctx), readFloat(v[1], ctx)};
}

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Color readColor(const json& v, FieldContext& ctx) {
    if (v.is_string()) {
        auto s = v.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            ctx.fail("expected #rrggbb or #rrggbbaa");
        float parts[4] = {1, 1, 1, 1};
        // i moves two digits at a time past the '#', so i / 2 is the channel: #ff8000 gives 1, 128
        // / 255 (about 0.502) and 0, with alpha left at 1. The length check above keeps s[i + 2]
        // in range.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) ctx.fail("bad hex colour " + excerpt(s));
            parts[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return {parts[0], parts[1], parts[2], parts[3]};
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // List channels are taken as written, neither divided by 255 like the hex form nor
        // clamped.
        Color c{readFloat(v[0], ctx), readFloat(v[1], ctx), readFloat(v[2], ctx), 1};
        if (v.size() == 4) c.a = readFloat(v[3], ctx);
        return c;
    }
    ctx.fail("expected a colour");
    throw std::logic_error("unreachable");
}

SceneObject* readObject(const json& v, FieldContext& ctx) {
    if (v.is_null()) return nullptr;
    return ctx.resolveObject(v);
}

std::vector<ObjectRef> readObjects(const json& v, FieldContext& ctx) {
    if (!v.is_array()) ctx.fail("expected a list of object references");
    std::vector<ObjectRef> out;
    // A null entry does not read as unset the way it does in readObject; it goes to resolveObject
    // like any other value.
    for (auto& item : v) out.push_back(ctx.resolveObject(item));
    return out;
}

std::vector<std::string> readStrings(const json& v, FieldContext& ctx) {
    if (!v.is_array()) ctx.fail("expected a list of strings");
    std::vector<std::string> out;
    for (auto& item : v) out.push_back(readString(item, ctx));
    return out;
}

std::string readImage(const json& v, FieldContext& ctx) {
    auto s = readString(v, ctx);
    // An empty name stands for no image, so there is nothing to check.
    if (!s.empty()) ctx.checkImage(s);
    return s;
}

std::vector<std::string> readImages(const json& v, FieldContext& ctx) {
    auto list = readStrings(v, ctx);
    // Unlike in readImage, an empty entry is checked too.
    for (auto& s : list) ctx.checkImage(s);
    return list;
}

std::string readSound(const json& v, FieldContext& ctx) {
    auto s = readString(v, ctx);
    if (!s.empty()) ctx.checkSound(s);
    return s;
}

// The position in names is the result, so names must follow the enumeration's values, counted from
// 0: with "A", "B" the string "B" gives 1. Matching is exact, case included.
int readEnum(const json& v, const std::vector<std::string>& names, FieldContext& ctx) {
    if (v.is_string()) {
        auto s = v.get<std::string>();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) return static_cast<int>(i);
        std::string all;
        for (auto& n : names) all += (all.empty() ? "" : ", ") + n;
        ctx.fail("unknown value \"" + excerpt(s) + "\" (one of: " + all + ")");
    }
    // A bare number is kept as it is, even outside the names: scripts decide what it means.
    return readInt(v, ctx);
}

}  // namespace cake::fields
