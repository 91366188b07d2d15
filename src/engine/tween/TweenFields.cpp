/*
 * Reads an easing curve or a loop type from scene JSON: both readers give readNamed() a count and
 * a naming function, from which it builds the list of names for readEnum().
 */
#include "engine/tween/TweenFields.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/FieldReaders.h"

namespace cake::fields {

namespace {

template <class E, class NameOf>
E readNamed(const nlohmann::json& v, FieldContext& ctx, int count, NameOf nameOf,
            const char* what) {
    std::vector<std::string> names;
    // names[i] has to be the name of enum value i, because the index found is cast straight back.
    for (int i = 0; i < count; ++i) names.emplace_back(nameOf(static_cast<E>(i)));
    int index = readEnum(v, names, ctx);
    if (index < 0 || index >= count)
        ctx.fail(std::string(what) + " index " + std::to_string(index) + " is out of range (0 to " +
                 std::to_string(count - 1) + ")");
    return static_cast<E>(index);
}

}  // namespace

Ease readEase(const nlohmann::json& v, FieldContext& ctx) {
    return readNamed<Ease>(v, ctx, kEaseCount, easeName, "easing");
}

LoopType readLoopType(const nlohmann::json& v, FieldContext& ctx) {
    return readNamed<LoopType>(v, ctx, kLoopTypeCount, loopName, "loop type");
}

}  // namespace cake::fields
