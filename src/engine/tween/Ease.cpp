/*
 * Maps a tween's progress to a value along an easing curve, and converts between curves and their
 * scene-file names. evaluate() clamps the progress and picks a formula by enum value; bounce,
 * spring and punch have helpers. easeName() uses the enum value as an index into kNames, while
 * easeFromName() searches that table by text, so enum and table have to stay in the same order.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace cake {

namespace {

constexpr float kPi = 3.14159265358979f;

struct NamedEase {
    Ease ease;
    const char* name;
};

// Row i must belong to enum value i. A new curve goes into both lists at the same place and ahead
// of Punch, from which kEaseCount is computed; a missing row would still compile and leave a null
// name at the end.
constexpr NamedEase kNames[kEaseCount] = {
    {Ease::Linear, "linear"},
    {Ease::InQuad, "easeInQuad"},
    {Ease::OutQuad, "easeOutQuad"},
    {Ease::InOutQuad, "easeInOutQuad"},
    {Ease::InCubic, "easeInCubic"},
    {Ease::OutCubic, "easeOutCubic"},
    {Ease::InOutCubic, "easeInOutCubic"},
    {Ease::InQuart, "easeInQuart"},
    {Ease::OutQuart, "easeOutQuart"},
    {Ease::InOutQuart, "easeInOutQuart"},
    {Ease::InQuint, "easeInQuint"},
    {Ease::OutQuint, "easeOutQuint"},
    {Ease::InOutQuint, "easeInOutQuint"},
    {Ease::InSine, "easeInSine"},
    {Ease::OutSine, "easeOutSine"},
    {Ease::InOutSine, "easeInOutSine"},
    {Ease::InExpo, "easeInExpo"},
    {Ease::OutExpo, "easeOutExpo"},
    {Ease::InOutExpo, "easeInOutExpo"},
    {Ease::InCirc, "easeInCirc"},
    {Ease::OutCirc, "easeOutCirc"},
    {Ease::InOutCirc, "easeInOutCirc"},
    {Ease::InBounce, "easeInBounce"},
    {Ease::OutBounce, "easeOutBounce"},
    {Ease::InOutBounce, "easeInOutBounce"},
    {Ease::InBack, "easeInBack"},
    {Ease::OutBack, "easeOutBack"},
    {Ease::InOutBack, "easeInOutBack"},
    {Ease::InElastic, "easeInElastic"},
    {Ease::OutElastic, "easeOutElastic"},
    {Ease::InOutElastic, "easeInOutElastic"},
    {Ease::Spring, "spring"},
    {Ease::Punch, "punch"},
};

float outBounce(float t) {
    // n is d squared, and that makes the four parabolas meet at 1: the first ends at t = 1 / d
    // with n / (d * d) = 1, and the second, centred on 1.5 / d, starts there with 0.25 + 0.75 = 1.
    // The later ones dip less, to 0.9375 and 0.984375.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Our two curves, both damped oscillations built so that they hit their end values exactly.
//
// Spring: shoots past the target by about a quarter of the way (peak 1.255 at t = 0.245), dips
// back to 0.95, and settles on the target with a last tiny wobble. The (1 - t) factor pins the
// end at exactly 1 whatever the oscillation is doing there.
float spring(float t) {
    // At t = 0 all three factors are 1, so the curve starts at 0. It first crosses the target
    // where the cosine is zero, at t = 1 / 7.
    return 1 - (1 - t) * std::exp(-4 * t) * std::cos(3.5f * kPi * t);
}

// Punch: a hit that knocks the value out towards the target and lets it shake back to where it
// started: out to the full distance at t = 0.084, back past the start by 0.43, and two smaller
// swings, ending exactly at 0. The scale factor makes the first swing reach 1.
float punch(float t) {
    // The divisor is the height of the first swing before scaling: near t = 0.084 it is about
    // 0.916 * 0.777 * 0.969 = 0.69. A change to the decay or the frequency below needs a new one.
    constexpr float kPeak = 1 / 0.6895932f;
    return kPeak * (1 - t) * std::exp(-3 * t) * std::sin(5 * kPi * t);
}

}  // namespace

const std::array<Ease, kEaseCount>& allEases() {
    static const std::array<Ease, kEaseCount> all = [] {
        std::array<Ease, kEaseCount> a{};
        for (int i = 0; i < kEaseCount; ++i) a[static_cast<size_t>(i)] = static_cast<Ease>(i);
        return a;
    }();
    return all;
}

std::optional<Ease> easeFromName(std::string_view name) {
    for (auto& n : kNames)
        if (name == n.name) return n.ease;
    return std::nullopt;
}

const char* easeName(Ease ease) {
    // A cast can put any number into an Ease, so the index is checked before it reaches the table.
    int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? kNames[i].name : "linear";
}

float evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // The InOut power curves squeeze the In curve into the first half and mirror it in the
            // second. Here 0.25 gives 0.125, 0.75 gives 0.875, and both formulas give 0.5 in the
            // middle.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = 1 - t;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            float u = 1 - t;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = 1 - t;
            return 1 - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            float u = 1 - t;
            return 1 - 16 * u * u * u * u * u;
        }
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return (1 - std::cos(kPi * t)) / 2;
        case Ease::InExpo:
            // At t = 0 the power is still 2^-10, about 0.001, so this end is set by hand to start
            // at exactly 0.
            return t == 0 ? 0 : std::exp2(10 * t - 10);
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(t * (2 - t));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (1 + std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t))) / 2;
        case Ease::InBounce:
            return 1 - outBounce(1 - t);
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
        case Ease::InBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            // The two terms pull against each other: the value stays below 0 until t passes c1 /
            // c3, about 0.63, and reaches c3 - c1 = 1 at the end.
            return c3 * t * t * t - c1 * t * t;
        }
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InOutBack: {
            constexpr float c2 = 1.70158f * 1.525f;
            if (t < 0.5f) return (2 * t) * (2 * t) * ((c2 + 1) * 2 * t - c2) / 2;
            float u = 2 * t - 2;
            return (u * u * ((c2 + 1) * u + c2) + 2) / 2;
        }
        case Ease::InElastic: {
            constexpr float c4 = 2 * kPi / 3;
            if (t == 0 || t == 1) return t;
            return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * c4);
        }
        case Ease::OutElastic: {
            constexpr float c4 = 2 * kPi / 3;
            if (t == 0 || t == 1) return t;
            return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * c4) + 1;
        }
        case Ease::InOutElastic: {
            constexpr float c5 = 2 * kPi / 4.5f;
            if (t == 0 || t == 1) return t;
            // The phase puts the sine at -1 in the middle, -1.125 * c5 being a quarter turn back,
            // so the two halves meet at 0.5.
            float s = std::sin((20 * t - 11.125f) * c5);
            return t < 0.5f ? -std::exp2(20 * t - 10) * s / 2 : std::exp2(10 - 20 * t) * s / 2 + 1;
        }
        case Ease::Spring:
            return spring(t);
        case Ease::Punch:
            return punch(t);
    }
    return t;
}

}  // namespace cake
