/*
 * Checks the easing curves as plain functions from time to progress, without any tween running.
 * The tests go from general to particular: end values and clamping for the whole list of curves,
 * then known values at chosen points, then identities that tie the in, out and in-out forms
 * together. Spring and Punch have no such mirror forms here, so they are sampled finely and judged
 * by their shape. The last test covers the names by which scene files choose a curve.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/tween/Ease.h"

using namespace cake;

namespace {

// Punch is the exception: it swings out and comes back, so it ends at 0 where the others end at 1.
float endOf(Ease e) {
    return e == Ease::Punch ? 0.0f : 1.0f;
}

}  // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneWithoutJumpsAtTheEnds) {
    for (Ease e : allEases()) {
        SCOPED_TRACE(easeName(e));
        EXPECT_NEAR(evaluate(e, 0), 0, 1e-6);
        EXPECT_NEAR(evaluate(e, 1), endOf(e), 1e-6);
        // Just inside the ends the curve is already close: no formula with a wrong constant.
        EXPECT_NEAR(evaluate(e, 1e-3f), 0, 0.05);
        // The 0.05 leaves room for the circular curves, which are vertical at one end. InCirc at
        // 0.999 is 1 - sqrt(1 - 0.999^2), about 0.955, which is 0.045 short of its end.
        EXPECT_NEAR(evaluate(e, 1 - 1e-3f), endOf(e), 0.05);
        // Outside [0, 1] the curve holds its end values.
        EXPECT_EQ(evaluate(e, -0.5f), evaluate(e, 0));
        // Compared exactly, because time beyond the end must give the very same value as the end,
        // not a continued formula.
        EXPECT_EQ(evaluate(e, 7), evaluate(e, 1));
    }
}

TEST(Ease, TextbookValuesHalfWayAndAQuarterIn) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // In-out curves are mostly taken at 0.25, since at 0.5 they all pass through 0.5 and could not
    // be told apart. InOutQuad at 0.25 is half of InQuad at 0.5, so 0.25 / 2 = 0.125. OutBounce
    // appears twice to reach two of its arcs: 0.2 lies in the first, 7.5625 * 0.04 = 0.3025, and
    // 0.5 in the second.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},          {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},          {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},         {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},    {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},       {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},       {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},  {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710678f},    {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InExpo, 0.5f, 0.03125f},        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},   {Ease::InCirc, 0.5f, 0.13397460f},
        {Ease::OutCirc, 0.5f, 0.86602540f},    {Ease::InOutCirc, 0.25f, 0.0669873f},
        {Ease::OutBounce, 0.5f, 0.765625f},    {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.2f, 0.3025f},      {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::InBack, 0.5f, -0.0876975f},     {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f}, {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},   {Ease::InOutElastic, 0.5f, 0.5f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(easeName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 1e-5);
    }
}

TEST(Ease, OutIsInMirroredAndInOutIsInSqueezedIntoEachHalf) {
    // These identities hold for every textbook family; a slip in one formula breaks them.
    const Ease families[][3] = {
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (auto& f : families) {
        SCOPED_TRACE(easeName(f[0]));
        // The ends are left to the first test. Step 10 is exactly 0.5 and falls in neither half
        // below. For the quad family, t = 0.25 expects InQuad(0.5) / 2 = 0.125, and t = 0.75
        // expects 0.5 + OutQuad(0.5) / 2 = 0.875.
        for (int i = 1; i < 20; ++i) {
            float t = static_cast<float>(i) / 20;
            EXPECT_NEAR(evaluate(f[1], t), 1 - evaluate(f[0], 1 - t), 1e-5);
            if (t < 0.5f) {
                EXPECT_NEAR(evaluate(f[2], t), evaluate(f[0], 2 * t) / 2, 1e-5);
            } else if (t > 0.5f) {
                EXPECT_NEAR(evaluate(f[2], t), 0.5f + evaluate(f[1], 2 * t - 1) / 2, 1e-5);
            }
        }
    }
    // Back and Elastic keep the mirror rule but not the squeezing one. InOutBack at 0.25 is
    // -0.0996818 in the table above, while half of InBack at 0.5 would be about -0.0438.
    for (int i = 1; i < 20; ++i) {
        float t = static_cast<float>(i) / 20;
        EXPECT_NEAR(evaluate(Ease::OutBack, t), 1 - evaluate(Ease::InBack, 1 - t), 1e-5);
        EXPECT_NEAR(evaluate(Ease::OutElastic, t), 1 - evaluate(Ease::InElastic, 1 - t), 1e-5);
    }
}

TEST(Ease, SpringOvershootsThenSettlesAndPunchShakesBackToTheStart) {
    float springPeak = 0, springPeakAt = 0, punchMax = 0, punchMin = 0;
    for (int i = 0; i <= 1000; ++i) {
        float t = static_cast<float>(i) / 1000;
        float s = evaluate(Ease::Spring, t), p = evaluate(Ease::Punch, t);
        // The strict comparison keeps the time of the first sample that reaches the peak.
        if (s > springPeak) springPeak = s, springPeakAt = t;
        punchMax = std::max(punchMax, p);
        punchMin = std::min(punchMin, p);
        // Over the last tenth both curves must lie almost still, or a prop would visibly snap when
        // its final value is set.
        if (t >= 0.9f) {
            EXPECT_NEAR(s, 1, 0.01) << "spring settled at t=" << t;
            EXPECT_NEAR(p, 0, 0.02) << "punch died down at t=" << t;
        }
    }
    EXPECT_GT(springPeak, 1.15f);
    EXPECT_LT(springPeakAt, 0.5f);
    EXPECT_NEAR(punchMax, 1, 0.01);  // the first swing goes the whole way to the target
    EXPECT_LT(punchMin, -0.2f);      // and it swings back past the start
}

TEST(Ease, NamesRoundTripAndMatchTheSceneFiles) {
    std::set<std::string> seen;
    for (Ease e : allEases()) {
        std::string name = easeName(e);
        // A failed insert means two curves share a name, and then a name in a scene file could not
        // pick one of them.
        EXPECT_TRUE(seen.insert(name).second) << name;
        EXPECT_EQ(easeFromName(name), e) << name;
    }
    // With the duplicates ruled out above, this size shows that the list has as many curves as the
    // count constant says.
    EXPECT_EQ(seen.size(), static_cast<size_t>(kEaseCount));
    EXPECT_EQ(easeFromName("linear"), Ease::Linear);
    EXPECT_EQ(easeFromName("easeOutExpo"), Ease::OutExpo);
    EXPECT_EQ(easeFromName("easeInOutElastic"), Ease::InOutElastic);
    EXPECT_EQ(easeFromName("spring"), Ease::Spring);
    EXPECT_EQ(easeFromName("punch"), Ease::Punch);
    // Names are matched with their case, and an unknown or empty one gives no value instead of a
    // default curve.
    EXPECT_EQ(easeFromName("EaseOutExpo"), std::nullopt);
    EXPECT_EQ(easeFromName(""), std::nullopt);
}
