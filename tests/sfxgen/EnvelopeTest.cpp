/*
 * Checks the level of a sound's envelope over time: a linear one at chosen points, and an
 * exponential one by comparison with a linear one of the same settings.
 */
#include <gtest/gtest.h>

#include "sfxgen/Envelope.h"

namespace sfxgen {
namespace {

// A time, the moment the note is let go, both in seconds from its start, and the level expected
// there.
struct EnvelopePoint {
    double seconds;
    double gate;
    double level;
};

class EnvelopeShapeTest : public ::testing::TestWithParam<EnvelopePoint> {};

// With the gate at 1.0 the corners lie at 0.1, 0.3, 1.0 and 1.4 seconds. Halfway down the decay,
// at 0.2, the level is 0.75; halfway through the release, at 1.2, it is 0.25.
TEST_P(EnvelopeShapeTest, LinearAdsrPassesThroughItsCorners) {
    Envelope envelope;
    envelope.attack = 0.1;
    envelope.decay = 0.2;
    envelope.sustain = 0.5;
    envelope.release = 0.4;
    const EnvelopePoint& point = GetParam();
    EXPECT_NEAR(envelope.level(point.seconds, point.gate), point.level, 1e-9)
        << "t=" << point.seconds << " gate=" << point.gate;
}

INSTANTIATE_TEST_SUITE_P(
    Points, EnvelopeShapeTest,
    ::testing::Values(EnvelopePoint{-0.1, 1.0, 0.0}, EnvelopePoint{0.0, 1.0, 0.0},
                      EnvelopePoint{0.05, 1.0, 0.5}, EnvelopePoint{0.1, 1.0, 1.0},
                      EnvelopePoint{0.2, 1.0, 0.75}, EnvelopePoint{0.3, 1.0, 0.5},
                      EnvelopePoint{0.7, 1.0, 0.5}, EnvelopePoint{1.0, 1.0, 0.5},
                      EnvelopePoint{1.2, 1.0, 0.25}, EnvelopePoint{1.4, 1.0, 0.0},
                      EnvelopePoint{3.0, 1.0, 0.0},
                      // Let go during the attack: the release falls from where the level stood.
                      EnvelopePoint{0.05, 0.05, 0.5}, EnvelopePoint{0.25, 0.05, 0.25},
                      EnvelopePoint{0.45, 0.05, 0.0}));

TEST(EnvelopeTest, ExponentialCurveFallsFasterYetLandsOnItsTargets) {
    Envelope linear;
    linear.attack = 0.01;
    linear.decay = 0.5;
    linear.sustain = 0.2;
    linear.release = 0.5;
    Envelope curved = linear;
    curved.curve = Curve::Exponential;

    // Taken 0.1 seconds into the decay, where the linear level is 0.84.
    EXPECT_LT(curved.level(0.01 + 0.1, 2.0), linear.level(0.01 + 0.1, 2.0));
    EXPECT_NEAR(curved.level(0.51, 2.0), 0.2, 1e-9);
    EXPECT_LT(curved.level(2.1, 2.0), linear.level(2.1, 2.0));
    EXPECT_NEAR(curved.level(2.5, 2.0), 0.0, 1e-9);

    double previous = 1.0;
    // Starts at the peak, where the attack ends; the tiny allowance is for rounding.
    for (double t = 0.01; t <= 2.5; t += 0.001) {
        const double level = curved.level(t, 2.0);
        EXPECT_LE(level, previous + 1e-12) << "rose at t=" << t;
        previous = level;
    }
}

}  // namespace
}  // namespace sfxgen
