#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace cake {

// The easing curves a tween can follow. The named ones are the usual textbook equations; Spring
// and Punch are ours (see evaluate()). docs/easing.png shows every one of them.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBounce,
    OutBounce,
    InOutBounce,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    Spring,
    Punch,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::Punch) + 1;

// Every curve in declaration order, for tables, tools and tests.
const std::array<Ease, kEaseCount>& allEases();

// Scene files name curves the way our authors know them: "linear", "easeInQuad", ...,
// "easeInOutElastic", "spring", "punch".
std::optional<Ease> easeFromName(std::string_view name);
const char* easeName(Ease ease);

// Progress along the curve for t in [0, 1] (t outside is clamped). Every curve runs from 0 to 1,
// except Punch, which shakes out and comes back to 0. Some curves leave [0, 1] on the way
// (Back, Elastic, Spring overshoot; Punch swings both sides).
float evaluate(Ease ease, float t);

}  // namespace cake
