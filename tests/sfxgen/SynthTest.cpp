/*
 * Renders short recipes written as text and measures the samples that come back: their number,
 * silence, peak, zero crossings, correlation and steps between neighbours. The expected values
 * follow from the numbers in the recipes, so changing a tempo, length or envelope in a recipe
 * means working out its windows again. Most tests take the whole path from parsing to the
 * normalised mix, while one compares a single voice before mixing. The last test feeds in randomly
 * damaged recipes and accepts either a clean render or a RecipeError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "sfxgen/Random.h"
#include "sfxgen/RecipeError.h"
#include "sfxgen/SfxgenSupport.h"
#include "sfxgen/Synth.h"
#include "sfxgen/WavWriter.h"

namespace sfxgen {
namespace {

struct LengthCase {
    const char* label;
    const char* text;
    // Worked out by hand from the text. At tempo 120 a beat is 0.5 s, so 1+1+1+2 beats give 2.5 s,
    // and the release makes it 2.6; a loop drops that tail. With legato 0.5 at tempo 60 the last
    // note starts at 1 s, sounds for half of its 2 s and releases for 0.2, ending at 2.2. Three
    // hits 0.5 s apart end at 0.25 + 2 * 0.5 + 0.2 + 0.1 = 1.55.
    double seconds;
};

// clang-format off
const LengthCase kLengthCases[] = {
    {"NotesPlusRelease",                     "tempo 120\nvoice a\n  notes C5:1 E5:1 -:1 G5:2\n  legato 1\n  envelope attack 0.01 release 0.1\n", 2.6},
    {"LoopIsExactlyTheNotes",                "tempo 120\nloop\nvoice a\n  notes C5:1 E5:1 -:1 G5:2\n  legato 1\n  envelope attack 0.01 release 0.1\n", 2.5},
    {"LegatoShortensTheLastNote",            "tempo 60\nvoice a\n  notes C5:1 C5:2\n  legato 0.5\n  envelope release 0.2\n", 2.2},
    {"RepeatedHitWithOffset",                "voice a\n  freq 440\n  start 0.25\n  length 0.2\n  envelope release 0.1\n  repeat 3 every 0.5\n", 1.55},
    {"PercussiveHitLastsAttackDecayRelease", "voice a\n  freq 440\n  envelope attack 0.01 decay 0.2 sustain 0 release 0.05\n", 0.26},
    {"SoundLengthWins",                      "length 0.7\nvoice a\n  freq 440\n  length 2\n", 0.7},
    {"BeatsAsALoopLength",                   "tempo 90\nlength 8 beats\nloop\nvoice a\n  notes A4:1\n", 8 * 60.0 / 90.0},
};
// clang-format on

void PrintTo(const LengthCase& length, std::ostream* out) {
    *out << length.label;
}

class RenderedLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(RenderedLengthTest, HasTheExpectedNumberOfSamples) {
    // Compared to the exact sample, so the synth has to round a length to the same count as
    // samplesFor.
    EXPECT_EQ(render(GetParam().text).size(), samplesFor(GetParam().seconds));
}

INSTANTIATE_TEST_SUITE_P(Recipes, RenderedLengthTest, ::testing::ValuesIn(kLengthCases),
                         [](const ::testing::TestParamInfo<LengthCase>& row) {
                             return row.param.label;
                         });

TEST(SynthTest, IsSilentBeforeAVoiceStartsAndDuringRests) {
    const std::vector<float> late = render("voice a\n  wave pink\n  start 0.5\n  length 0.3\n");
    EXPECT_EQ(peakOf(late, 0, samplesFor(0.5)), 0.0);
    // The voice sounds from 0.5 to 0.8 s; the window stays 0.05 s inside both ends, clear of its
    // onset and ending.
    EXPECT_GT(rmsOf(late, samplesFor(0.55), samplesFor(0.75)), 0.05);

    const std::vector<float> rest = render(
        "tempo 60\nvoice a\n  wave triangle\n  notes C5:1 -:2 C5:1\n  legato 1\n  envelope release "
        "0.1\n");
    // The first note ends at 1 s and its release at 1.1 s; the rest lasts until 3 s. The extra
    // sample leaves room for rounding at the end of the release, after which the silence must be
    // exact.
    EXPECT_EQ(peakOf(rest, samplesFor(1.1) + 1, samplesFor(3.0)), 0.0);
    EXPECT_GT(rmsOf(rest, samplesFor(3.1), samplesFor(3.9)), 0.05);
}

TEST(SynthTest, NormalisesToThePeakSoNothingClips) {
    // Eight loud, in-phase squares would sum far past full scale without normalising.
    std::string text = "peak 1\n";
    for (int i = 0; i < 8; ++i) {
        text += "voice v" + std::to_string(i) + "\n  wave square\n  notes C4+E4+G4:2\n  gain 8\n";
    }
    const std::vector<float> samples = render(text);
    EXPECT_NEAR(peakOf(samples), 1.0, 1e-6);

    const std::vector<std::int16_t> pcm = WavWriter::toPcm16(samples);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // An overflowing conversion would flip the sign, so signs are compared. Samples close to
        // zero are left out because they may round to 0, which has no sign; 0.01 is already about
        // 328 steps of 16 bits.
        if (samples[i] > 0.01F) {
            ASSERT_GT(pcm[i], 0) << "wrapped at " << i;
        } else if (samples[i] < -0.01F) {
            ASSERT_LT(pcm[i], 0) << "wrapped at " << i;
        }
    }

    // Normalising works upwards too: a voice at gain 0.01 still has to reach the requested peak.
    const std::vector<float> quiet =
        render("peak 0.3\nvoice a\n  wave saw\n  freq 220\n  length 0.5\n  gain 0.01\n");
    EXPECT_NEAR(peakOf(quiet), 0.3, 1e-6);
}

TEST(SynthTest, FadesTheEndsOfAOneShot) {
    // A square starts and stops at full level: only the fade keeps its ends click-free.
    const std::vector<float> samples = render(
        "fade 5\nvoice a\n  wave square\n  freq 200\n  length 0.5\n  envelope attack 0 release "
        "0\n");
    const std::size_t fade = samplesFor(0.005);
    EXPECT_EQ(samples.front(), 0.0F);
    EXPECT_EQ(samples.back(), 0.0F);
    for (std::size_t i = 0; i < fade; ++i) {
        // A straight ramp up to 0.8: a quarter of the way into the fade a sample may reach 0.2,
        // halfway 0.4. The small addition only absorbs rounding. The same limit is applied
        // counting back from the last sample.
        const double ceiling = 0.8 * static_cast<double>(i) / static_cast<double>(fade) + 1e-6;
        ASSERT_LE(std::abs(samples[i]), ceiling) << "sample " << i;
        ASSERT_LE(std::abs(samples[samples.size() - 1 - i]), ceiling) << "sample from end " << i;
    }
}

TEST(SynthTest, PitchSweepGlidesFromStartToEnd) {
    // The pitch grows eightfold in one second, so at time t it is 200 * 8^t: about 227 Hz at 0.06
    // s and 1442 Hz at 0.95 s, the middles of the first two windows. Both windows stay clear of
    // the 0.01 s attack and release.
    const std::vector<float> samples =
        render("voice a\n  freq 200 -> 1600\n  length 1\n  envelope attack 0.01 release 0.01\n");
    EXPECT_NEAR(crossingRate(samples, 0.02, 0.1), 220.0, 30.0);
    EXPECT_NEAR(crossingRate(samples, 0.9, 1.0), 1445.0, 40.0);
    // Exponential, as pitch is heard: halfway through is the geometric middle (566 Hz),
    // where a straight glide in Hz would stand at 900.
    EXPECT_NEAR(crossingRate(samples, 0.45, 0.55), 566.0, 30.0);
}

// Correlation of a signal with itself `lag` samples later, from -1 to 1.
double autocorrelation(const std::vector<float>& samples, std::size_t lag) {
    double together = 0.0;
    double alone = 0.0;
    for (std::size_t i = 0; i + lag < samples.size(); ++i) {
        together += static_cast<double>(samples[i]) * static_cast<double>(samples[i + lag]);
        // Summed over the same range as the products, without the last `lag` samples, so that both
        // sums have equally many terms. The signal must not be silent, or the division is zero by
        // zero.
        alone += static_cast<double>(samples[i]) * static_cast<double>(samples[i]);
    }
    return together / alone;
}

TEST(SynthTest, BandPassCentresNoiseOnItsFrequency) {
    // Noise narrowed to 500 Hz swings like a 500 Hz tone: opposite itself half a period
    // (1 ms) later, back in step a whole period (2 ms) later. Plain noise does neither.
    const std::vector<float> band =
        render("voice a\n  wave white\n  bandpass 500 q 12\n  length 2\n");
    // 44100 / 500 is 88.2, cut to 88 samples; half of that is 44, close enough to 1 ms for the
    // signs to hold.
    const std::size_t period = kSampleRate / 500;
    EXPECT_LT(autocorrelation(band, period / 2), -0.6);
    EXPECT_GT(autocorrelation(band, period), 0.5);
    const std::vector<float> plain = render("voice a\n  wave white\n  length 2\n");
    EXPECT_NEAR(autocorrelation(plain, period / 2), 0.0, 0.05);
    EXPECT_NEAR(autocorrelation(plain, period), 0.0, 0.05);

    // A low-pass leaves the sample-to-sample motion of white noise far smaller.
    const std::vector<float> open = render("voice a\n  wave white\n  length 1\n");
    const std::vector<float> dull = render("voice a\n  wave white\n  lowpass 300\n  length 1\n");
    // Mean step between neighbours, divided by the RMS level. Each render is scaled to its own
    // peak, so without that division the two sounds would be compared partly by loudness.
    const auto roughness = [](const std::vector<float>& s) {
        double motion = 0.0;
        for (std::size_t i = 1; i < s.size(); ++i) {
            motion += std::abs(s[i] - s[i - 1]);
        }
        return motion / static_cast<double>(s.size()) / rmsOf(s, 0, s.size());
    };
    EXPECT_LT(roughness(dull), 0.25 * roughness(open));
}

TEST(SynthTest, TremoloPulsesTheLevelAtItsRate) {
    const std::vector<float> samples = render(
        "voice a\n  freq 1000\n  length 1\n  tremolo rate 4 depth 1\n  envelope attack 0 release "
        "0\n");
    // Depth 1 at 4 Hz: full at 0, 0.25, 0.5 s; silent in between at 0.125, 0.375 s.
    const auto window = [&](double at) {
        // The window is 20 ms wide: 20 cycles of the 1000 Hz tone, enough for a steady level, yet
        // short against the 250 ms tremolo period.
        return rmsOf(samples, samplesFor(at - 0.01), samplesFor(at + 0.01));
    };
    EXPECT_GT(window(0.25), 10.0 * window(0.125));
    EXPECT_GT(window(0.5), 10.0 * window(0.375));
}

TEST(SynthTest, LoopFoldsTailsOntoItsStart) {
    // The last note rings on past the loop's end; that tail must be heard at the start.
    const std::vector<float> samples = render(
        "tempo 120\nloop\nlength 4 beats\nvoice a\n  notes -:3 A4:1\n"
        "  legato 1\n  envelope attack 0.01 release 0.4\n");
    // Four beats at tempo 120 are 2 s. The note starts after three beats, at 1.5 s, and is
    // released at 2 s, so its 0.4 s tail lands on 0 to 0.4 s. From 0.45 s until the note starts
    // there must be exact silence.
    ASSERT_EQ(samples.size(), samplesFor(2.0));
    EXPECT_GT(rmsOf(samples, 0, samplesFor(0.1)), 0.02);
    EXPECT_EQ(peakOf(samples, samplesFor(0.45), samplesFor(1.5)), 0.0);
    EXPECT_LT(std::abs(samples.back() - samples.front()), 1.5 * largestStep(samples));
}

TEST(SynthTest, LoopedSteadyToneMeetsItselfInPhase) {
    // 441.3 Hz does not fit a whole number of cycles into 1 s; without the nudge the seam
    // would jump. With no attack or release there is no crossfade to hide it either.
    const std::vector<float> samples = render(
        "loop\nlength 1\nvoice a\n  freq 441.3\n  length 1\n  envelope attack 0 release 0\n");
    // Put in playing order, last sample then first, so that largestStep measures just the jump at
    // the seam.
    const std::vector<float> seam = {samples.back(), samples.front()};
    EXPECT_LE(largestStep(seam), 1.01 * largestStep(samples));
    // A loop of 1 s holds whole cycles only at a whole number of Hz, and 441 is the nearest to
    // 441.3.
    EXPECT_NEAR(crossingRate(samples, 0.0, 1.0), 441.0, 1.0);
}

TEST(SynthTest, SameRecipeRendersTheSameBytesAndTheSeedMatters) {
    const char* text = "seed 7\nvoice a\n  wave white\n  length 0.2\n  vary gain 0.5\n";
    EXPECT_EQ(render(text), render(text));
    EXPECT_NE(render(text),
              render("seed 8\nvoice a\n  wave white\n  length 0.2\n  vary gain 0.5\n"));
}

TEST(SynthTest, AddingAVoiceLeavesTheOthersUnchanged) {
    const std::string first = "voice a\n  wave pink\n  length 0.3\n  vary gain 0.5\n";
    const Recipe alone = parse(first);
    const Recipe layered = parse(first + "voice b\n  wave white\n  length 0.3\n");
    // Compares the voices before mixing: render scales the mix to its peak, so a second voice
    // would change the level of the first there. The random numbers behind the noise and the
    // varied gain must not depend on how many voices follow.
    EXPECT_EQ(Synth::renderVoice(alone, 0), Synth::renderVoice(layered, 0));
}

// A malformed recipe is an error, never a crash: mangle a rich recipe in many small ways
// and require that each either parses and renders cleanly or raises RecipeError.
TEST(SynthTest, MangledRecipesFailCleanly) {
    const std::string base =
        "tempo 140\n"
        "peak 0.7\n"
        "voice lead\n"
        "  wave square\n"
        "  duty 0.3\n"
        "  notes C5:1/2 E5+G5:1 -:1/2 Bb4:1\n"
        "  envelope attack 0.01 decay 0.1 sustain 0.4 release 0.1 curve exp\n"
        "  lowpass 3000 -> 500 over 0.2\n"
        "  vibrato rate 5 depth 0.2\n"
        "  partials 1 2:0.3:0.1\n"
        "voice hiss\n"
        "  wave pink\n"
        "  start 0.1\n"
        "  length 0.05\n"
        "  bandpass 400 -> 900 q 8\n"
        "  tremolo rate 9 depth 0.5\n"
        "  repeat 4 every 0.1\n"
        "  vary pitch 2 gain 0.3 time 0.01\n";
    const std::string alphabet = "0123456789.-+:/#> \n\tqxabcdefg";
    const char* const extremes[] = {"0",   "-1",        "1e9",  "99999999999999999999",
                                    "nan", "0.0000001", "1000", "60"};
    // The fixed seed makes the same 400 recipes on each run, so a failure can be repeated.
    Random random(2024);
    const auto pick = [&](std::size_t count) {
        return static_cast<std::size_t>(random.nextBits() % count);
    };

    for (int round = 0; round < 400; ++round) {
        std::string text = base;
        // One to three edits a round. Together they can remove only a little of the base text, so
        // it never becomes empty and pick is never asked to choose from nothing.
        for (std::size_t edits = 1 + pick(3); edits > 0; --edits) {
            const std::size_t at = pick(text.size());
            switch (pick(4)) {
                case 0:
                    text.erase(at, 1 + pick(4));
                    break;
                case 1:
                    text.insert(at, 1, alphabet[pick(alphabet.size())]);
                    break;
                case 2: {
                    // Replaces the digits from `at` onwards: with `at` on the 4 of 140, the value
                    // 1e9 gives 11e9. When `at` is not on a digit or a point the range is empty,
                    // and the value is inserted instead.
                    const std::size_t end = text.find_first_not_of("0123456789.", at);
                    text.replace(at, (end == std::string::npos ? text.size() : end) - at,
                                 extremes[pick(std::size(extremes))]);
                    break;
                }
                default: {
                    // Copies a whole line to the top, which can put a voice's setting ahead of any
                    // voice. When `at` is on a line break, the line after it is taken; behind the
                    // last break that is an empty string, which substr allows.
                    const std::size_t lineStart = text.rfind('\n', at);
                    const std::size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
                    text.insert(0, text.substr(from, text.find('\n', from) - from + 1));
                    break;
                }
            }
        }
        // Parsing and rendering share the try block, since either may reject the recipe. Another
        // type of exception is not caught here and fails the test.
        try {
            const std::vector<float> samples = Synth::render(parse(text));
            ASSERT_FALSE(samples.empty()) << text;
            for (const float sample : samples) {
                ASSERT_TRUE(std::isfinite(sample) && std::abs(sample) <= 1.0F) << text;
            }
        } catch (const RecipeError& error) {
            // Even a rejected recipe has to say where it is wrong, with line numbers counted from
            // 1.
            EXPECT_GT(error.line(), 0) << text;
        }
    }
}

}  // namespace
}  // namespace sfxgen
