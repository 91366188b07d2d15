/*
 * Exercises the sound-recipe pipeline end to end: recipe text becomes a Recipe, Synth renders that
 * to float samples, and WavWriter turns samples into 16-bit values and WAV bytes. Most tests feed
 * short recipes through parse or render and then judge the result by level, step size, pitch or
 * length rather than by stored audio. Tables of cases drive the parameterized tests, with a label
 * or name in some rows doubling as the test's name. The last section applies the same measurements
 * to the recipe files in the assets folder, which must match a table here exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "sfxgen/Envelope.h"
#include "sfxgen/NoteName.h"
#include "sfxgen/Random.h"
#include "sfxgen/RecipeError.h"
#include "sfxgen/RecipeParser.h"
#include "sfxgen/Synth.h"
#include "sfxgen/WavWriter.h"
#include "support/RunGame.h"

namespace sfxgen {
namespace {

// The name given to the parser comes back at the front of its error messages, so ParserErrorTest
// looks for this same "test.sfx" prefix. Changing one means changing the other.
Recipe parse(std::string_view text) {
    return RecipeParser("test.sfx").parse(text);
}

std::vector<float> render(std::string_view text) {
    return Synth::render(parse(text));
}

// Rounds to the nearest sample instead of truncating, so a product that lands a hair under a whole
// number does not lose a sample. At 44100 Hz, 0.005 s is 220.5 and becomes 221.
std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(std::llround(seconds * kSampleRate));
}

// Works on absolute values, so a negative swing counts as much as a positive one. `to` is clamped
// to the sample count, which lets the default mean "to the end"; an empty range returns 0, so a
// silence check is only meaningful when its range lies inside the sound.
double peakOf(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    double peak = 0.0;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i) {
        peak = std::max(peak, static_cast<double>(std::abs(samples[i])));
    }
    return peak;
}

// Root of the mean square over [from, to). Unlike peakOf it does not clamp, so callers must keep
// from < to <= samples.size(). Dividing by the length makes windows of different sizes comparable,
// which the steady-loop check relies on.
double rmsOf(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double energy = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        energy += static_cast<double>(samples[i]) * static_cast<double>(samples[i]);
    }
    return std::sqrt(energy / static_cast<double>(to - from));
}

// The biggest jump between neighbouring samples, used as the yardstick for clicks: a loop's seam
// is compared with the steepest movement found inside the sound. Fewer than two samples give 0.
double largestStep(const std::vector<float>& samples) {
    double step = 0.0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        step = std::max(step, static_cast<double>(std::abs(samples[i] - samples[i - 1])));
    }
    return step;
}

// Upward zero crossings per second inside [from, to) seconds: the pitch of a clean tone.
double crossingRate(const std::vector<float>& samples, double from, double to) {
    int crossings = 0;
    for (std::size_t i = samplesFor(from) + 1; i < samplesFor(to); ++i) {
        // Strictly below, then at or above zero, so a wave passing exactly through zero counts
        // once: -0.1, 0, 0.1 matches on the first pair and not on the second.
        if (samples[i - 1] < 0.0F && samples[i] >= 0.0F) {
            ++crossings;
        }
    }
    // One crossing more or less shifts the result by 1 / (to - from): 10 Hz for a window of 0.1 s.
    // Tolerances in the tests have to leave room for that.
    return crossings / (to - from);
}

// ---------------------------------------------------------------------------------------
// Parser faults

struct BadRecipe {
    // Becomes part of the test's name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* label;
    const char* text;
    // The line the error must blame, counted from 1 with blank and comment lines included.
    int line;
    // A fragment the message must contain, not the whole message, so the wording around it may
    // change.
    const char* says;
};

const BadRecipe kBadRecipes[] = {
    {"UnknownSetting", "voice a\n  wave sine\n  freq 440\n  lenght 0.1\n", 4,
     "unknown setting 'lenght'"},
    {"UnknownWave", "voice a\n  wave sinus\n  freq 440\n", 2, "unknown wave 'sinus'"},
    {"WordForFrequency", "voice a\n  freq loud\n", 2, "needs a frequency"},
    {"GainOutOfRange", "voice a\n  freq 440\n  gain 9\n", 3, "out of range"},
    {"VoiceSettingBeforeVoice", "# a comment\nwave sine\nvoice a\n", 2, "belongs to a voice"},
    {"SoundSettingInsideVoice", "voice a\n  freq 440\n  tempo 100\n", 3, "sets the whole sound"},
    {"UnknownNote", "voice a\n  notes C5:1 H5:1\n", 2, "unknown note 'H5'"},
    {"ZeroBeatNote", "voice a\n  notes C5:1\n  notes E5:0\n", 3, "out of range"},
    {"EmptyChordPart", "voice a\n  notes C4+:1\n", 2, "unknown note"},
    {"NoiseWithPitch", "peak 0.5\n\nvoice hiss\n  wave white\n  freq 440\n", 3,
     "is noise and has no pitch"},
    {"ToneWithoutPitch", "voice a\n  wave sine\n  length 0.2\nvoice b\n  freq 440\n", 1,
     "needs 'freq' or 'notes'"},
    {"BothFreqAndNotes", "voice a\n  freq 440\n  notes C5:1\n", 1, "both 'freq' and 'notes'"},
    {"OnlyRests", "voice a\n  notes -:1 r:2\n", 1, "only rests"},
    {"DuplicateSetting", "voice a\n  wave sine\n  freq 440\n  wave saw\n", 4,
     "already set on line 2"},
    {"NoVoices", "tempo 100\n", 1, "no voices"},
    {"TempoAfterBeats", "length 8 beats\ntempo 100\nvoice a\n  freq 440\n", 2,
     "before anything measured in beats"},
    {"TrailingWord", "voice a\n  freq 440\n  gain 0.5 loud\n", 3, "unexpected 'loud'"},
    {"TooLong", "voice a\n  freq 440\n  length 1\n  repeat 100 every 1\n", 1, "longer than 60"},
    {"EnvelopeTypo", "voice a\n  freq 440\n  envelope atack 0.1\n", 3, "envelope has no 'atack'"},
    {"UnknownUnit", "voice a\n  freq 440\n  length 3x\n", 3, "unknown unit 'x'"},
    {"OverWithoutSweep", "voice a\n  freq 440 over 0.2\n", 2, "'over' needs a sweep"},
    {"QOnLowpass", "voice a\n  freq 440\n  lowpass 500 q 2\n", 3, "only bandpass has a q"},
    {"FractionalRepeat", "voice a\n  freq 440\n  repeat 2.5\n", 3, "whole number"},
    {"LfoMissingDepth", "voice a\n  freq 440\n  tremolo rate 5\n", 3, "needs both rate and depth"},
    {"BadPartial", "voice a\n  freq 440\n  partials 1 2:0.5:0.1:9\n", 3, "ratio[:gain[:decay]]"},
    {"DutyOnSine", "voice a\n  freq 440\n  duty 0.3\n", 1, "only applies to a square"},
    {"LengthWithNotes", "voice a\n  notes C5:1\n  length 1\n", 1, "notes set their own lengths"},
    {"InfinityIsNotANumber", "voice a\n  freq 440\n  gain inf\n", 3, "needs a number"},
    {"ZeroLengthHit", "voice a\n  freq 440\n  envelope attack 0 decay 0\n", 1, "has no length"},
};

// GoogleTest finds this overload through the type's namespace and uses it when it prints a
// parameter, so failures show the label instead of a dump of the struct's contents.
void PrintTo(const BadRecipe& bad, std::ostream* out) {
    *out << bad.label;
}

class ParserErrorTest : public ::testing::TestWithParam<BadRecipe> {};

TEST_P(ParserErrorTest, NamesTheLineAndTheFault) {
    const BadRecipe& bad = GetParam();
    try {
        parse(bad.text);
        // Reached only when parse returned normally. FAIL records the failure and leaves the test;
        // it does not throw a RecipeError, so the handler below cannot mistake it for the expected
        // error.
        FAIL() << "parsed a broken recipe";
    } catch (const RecipeError& error) {
        const std::string message = error.what();
        EXPECT_EQ(error.line(), bad.line) << message;
        EXPECT_EQ(message.rfind("test.sfx:" + std::to_string(bad.line) + ": ", 0), 0U) << message;
        EXPECT_NE(message.find(bad.says), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Recipes, ParserErrorTest, ::testing::ValuesIn(kBadRecipes),
                         [](const ::testing::TestParamInfo<BadRecipe>& row) {
                             return row.param.label;
                         });

// ---------------------------------------------------------------------------------------
// Parsing what a designer writes

TEST(RecipeParserTest, ReadsEverySettingOfARecipe) {
    // One recipe covers the looser forms of the syntax as well as the settings: CRLF line ends,
    // capitals in keywords, a trailing comment, a comma between notes and a '#' inside a note name
    // that must not start a comment.
    const Recipe recipe = parse(
        "# jingle\r\n"
        "tempo 90\r\n"
        "loop yes\r\n"
        "peak 0.5   # not too loud\r\n"
        "fade 3\r\n"
        "seed 42\r\n"
        "VOICE lead\r\n"
        "  Wave Square\r\n"
        "  duty 0.25\r\n"
        "  notes C#5:1/2, Bb4+D5:1.5 -:1 A4\r\n"
        "  legato 0.8\r\n"
        "  start 2 beats\r\n"
        "  envelope attack 10ms decay 0.2 sustain 0.5 release 0.3 curve exp\r\n"
        "  lowpass 4000 -> 800 over 0.5\r\n"
        "  bandpass 300 q 6\r\n"
        "  tremolo rate 6 depth 0.25\r\n"
        "  vibrato rate 5 depth 0.1\r\n"
        "  partials 1 2:0.5 3:0.25:0.1\r\n"
        "  repeat 2 every 4 beats\r\n"
        "  vary pitch 1 gain 0.2 time 0.01\r\n");
    EXPECT_DOUBLE_EQ(recipe.tempo, 90.0);
    EXPECT_TRUE(recipe.loop);
    EXPECT_DOUBLE_EQ(recipe.peak, 0.5);
    EXPECT_DOUBLE_EQ(recipe.fadeMs, 3.0);
    EXPECT_EQ(recipe.seed, 42U);
    // Stops the test here if the count is wrong, because the lines below index into the vector.
    ASSERT_EQ(recipe.voices.size(), 1U);

    const Voice& voice = recipe.voices[0];
    EXPECT_EQ(voice.name, "lead");
    EXPECT_EQ(voice.line, 7);
    EXPECT_EQ(voice.wave, Wave::Square);
    EXPECT_DOUBLE_EQ(voice.duty, 0.25);
    ASSERT_EQ(voice.notes.size(), 4U);
    // `at` throws if the note came out without frequencies, where plain indexing would read past
    // the end.
    EXPECT_NEAR(voice.notes[0].frequencies.at(0), 554.365, 0.001);
    EXPECT_DOUBLE_EQ(voice.notes[0].beats, 0.5);
    ASSERT_EQ(voice.notes[1].frequencies.size(), 2U);
    // Notes are laid end to end in beats: C#5 fills 0 to 0.5, the chord 0.5 to 2 and the rest 2 to
    // 3, so A4 starts at 3. A4 is written without a length and gets one beat.
    EXPECT_DOUBLE_EQ(voice.notes[1].startBeat, 0.5);
    EXPECT_DOUBLE_EQ(voice.notes[1].beats, 1.5);
    // A rest stays in the list as a note with no frequencies, so it still takes up its beats and
    // pushes later notes back.
    EXPECT_TRUE(voice.notes[2].frequencies.empty());
    EXPECT_DOUBLE_EQ(voice.notes[3].startBeat, 3.0);
    EXPECT_DOUBLE_EQ(voice.notes[3].beats, 1.0);
    EXPECT_DOUBLE_EQ(voice.legato, 0.8);
    // Times written in beats are stored in seconds: at tempo 90 a beat lasts 60 / 90 s, so 2 beats
    // come to about 1.333 s.
    EXPECT_DOUBLE_EQ(voice.start, 2.0 * 60.0 / 90.0);
    EXPECT_DOUBLE_EQ(voice.envelope.attack, 0.01);
    EXPECT_DOUBLE_EQ(voice.envelope.sustain, 0.5);
    EXPECT_EQ(voice.envelope.curve, Curve::Exponential);
    // Filters are kept in the order written, low-pass first, and the checks below depend on it.
    ASSERT_EQ(voice.filters.size(), 2U);
    EXPECT_EQ(voice.filters[0].kind, FilterKind::LowPass);
    EXPECT_DOUBLE_EQ(voice.filters[0].cutoff.from, 4000.0);
    EXPECT_DOUBLE_EQ(voice.filters[0].cutoff.to, 800.0);
    EXPECT_DOUBLE_EQ(voice.filters[0].cutoff.over, 0.5);
    EXPECT_EQ(voice.filters[1].kind, FilterKind::BandPass);
    EXPECT_DOUBLE_EQ(voice.filters[1].q, 6.0);
    EXPECT_DOUBLE_EQ(voice.tremolo.rate, 6.0);
    EXPECT_DOUBLE_EQ(voice.vibrato.depth, 0.1);
    ASSERT_EQ(voice.partials.size(), 3U);
    EXPECT_DOUBLE_EQ(voice.partials[1].gain, 0.5);
    EXPECT_DOUBLE_EQ(voice.partials[2].decay, 0.1);
    EXPECT_EQ(voice.repeatCount, 2);
    // The fallback of 0 turns a missing interval into an ordinary mismatch with the expected 2.667
    // s, with no access to an empty optional.
    EXPECT_DOUBLE_EQ(voice.repeatEvery.value_or(0.0), 4.0 * 60.0 / 90.0);
    EXPECT_DOUBLE_EQ(voice.vary.gain, 0.2);
}

struct TimeCase {
    const char* written;
    double seconds;
};

class TimeUnitTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeUnitTest, StartIsReadInSeconds) {
    // Tempo 120 makes a beat half a second, so "2 beats" must read as 1.0 s. The tempo comes first
    // because the parser rejects one that follows a time given in beats.
    const Recipe recipe =
        parse(std::string("tempo 120\nvoice a\n  freq 440\n  start ") + GetParam().written + "\n");
    EXPECT_DOUBLE_EQ(recipe.voices[0].start, GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(Units, TimeUnitTest,
                         ::testing::Values(TimeCase{"0.3", 0.3}, TimeCase{"0.3s", 0.3},
                                           TimeCase{"0.3 s", 0.3}, TimeCase{"300ms", 0.3},
                                           TimeCase{"300 ms", 0.3}, TimeCase{"2 beats", 1.0},
                                           TimeCase{"1 beat", 0.5}, TimeCase{"3beats", 1.5}));

struct NoteCase {
    const char* name;
    // Zero marks a name that must be rejected; no real note has that frequency.
    double hertz;
};

class NoteNameTest : public ::testing::TestWithParam<NoteCase> {};

TEST_P(NoteNameTest, MapsToEqualTemperament) {
    const std::optional<double> hertz = noteFrequency(GetParam().name);
    if (GetParam().hertz == 0.0) {
        EXPECT_FALSE(hertz.has_value()) << GetParam().name;
    } else {
        ASSERT_TRUE(hertz.has_value()) << GetParam().name;
        // The table gives two decimals, so 0.01 Hz is as close as the comparison can go. Equal
        // temperament multiplies by the twelfth root of 2 for each semitone: C4 lies nine below
        // A4, and 440 / 2^(9/12) is 261.63.
        EXPECT_NEAR(*hertz, GetParam().hertz, 0.01) << GetParam().name;
    }
}

// Cb4 shows that the octave number belongs to the letter, not to the resulting pitch: a semitone
// below C4 is the B of the octave beneath, 246.94 Hz.
INSTANTIATE_TEST_SUITE_P(
    Names, NoteNameTest,
    ::testing::Values(NoteCase{"A4", 440.0}, NoteCase{"A5", 880.0}, NoteCase{"C4", 261.63},
                      NoteCase{"c4", 261.63}, NoteCase{"C#5", 554.37}, NoteCase{"Db5", 554.37},
                      NoteCase{"Bb3", 233.08}, NoteCase{"B0", 30.87}, NoteCase{"Cb4", 246.94},
                      NoteCase{"H4", 0.0}, NoteCase{"C", 0.0}, NoteCase{"C#", 0.0},
                      NoteCase{"Cx4", 0.0}, NoteCase{"C10", 0.0}, NoteCase{"", 0.0}));

// ---------------------------------------------------------------------------------------
// Envelope

struct EnvelopePoint {
    double seconds;
    // How long the note is held, in seconds from its start; the release begins when this time is
    // reached.
    double gate;
    double level;
};

class EnvelopeShapeTest : public ::testing::TestWithParam<EnvelopePoint> {};

TEST_P(EnvelopeShapeTest, LinearAdsrPassesThroughItsCorners) {
    // With these times the level climbs to 1 at 0.1 s, falls to 0.5 at 0.3 s and holds until the
    // gate. At 0.2 s the decay is half done, giving 0.75. With the gate at 1 s, 1.2 s is halfway
    // through the release, giving 0.25, and the level reaches 0 at 1.4 s.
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
    // Copied before the curve is changed, so the two envelopes differ in nothing but their curve.
    Envelope curved = linear;
    curved.curve = Curve::Exponential;

    // Both are 0.1 s into the decay, where the straight line still stands at 0.84. The decay ends
    // at 0.51 s, and there the curve must sit on the sustain level itself, not merely approach it
    // as a plain exponential would.
    EXPECT_LT(curved.level(0.01 + 0.1, 2.0), linear.level(0.01 + 0.1, 2.0));
    EXPECT_NEAR(curved.level(0.51, 2.0), 0.2, 1e-9);
    EXPECT_LT(curved.level(2.1, 2.0), linear.level(2.1, 2.0));
    EXPECT_NEAR(curved.level(2.5, 2.0), 0.0, 1e-9);

    double previous = 1.0;
    // Starts at the end of the attack, where the level is at its full 1, and runs to the end of
    // the release. From there on the level may only fall or hold, including across the joins at
    // 0.51 s and 2 s; the tiny allowance absorbs rounding.
    for (double t = 0.01; t <= 2.5; t += 0.001) {
        const double level = curved.level(t, 2.0);
        EXPECT_LE(level, previous + 1e-12) << "rose at t=" << t;
        previous = level;
    }
}

// ---------------------------------------------------------------------------------------
// WAV output

std::uint32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8U |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16U |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24U;
}

std::uint16_t read16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8U);
}

// Reads the four-character code that names a RIFF chunk or format, so it can be compared as
// ordinary text.
std::string tag(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(at),
            bytes.begin() + static_cast<std::ptrdiff_t>(at + 4)};
}

TEST(WavWriterTest, HeaderDescribesMono16BitAt44100) {
    const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768};
    const std::vector<std::uint8_t> bytes = WavWriter::encode(samples, kSampleRate);

    // A 44-byte header plus five samples of two bytes. The size field at offset 4 leaves out the
    // first eight bytes, so it must read 46 here.
    ASSERT_EQ(bytes.size(), 44U + 10U);
    EXPECT_EQ(tag(bytes, 0), "RIFF");
    EXPECT_EQ(read32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(tag(bytes, 8), "WAVE");
    EXPECT_EQ(tag(bytes, 12), "fmt ");
    EXPECT_EQ(read32(bytes, 16), 16U);
    EXPECT_EQ(read16(bytes, 20), 1U);           // PCM
    EXPECT_EQ(read16(bytes, 22), 1U);           // mono
    EXPECT_EQ(read32(bytes, 24), 44100U);       // sample rate
    EXPECT_EQ(read32(bytes, 28), 44100U * 2U);  // byte rate
    EXPECT_EQ(read16(bytes, 32), 2U);           // block align
    EXPECT_EQ(read16(bytes, 34), 16U);          // bits per sample
    EXPECT_EQ(tag(bytes, 36), "data");
    EXPECT_EQ(read32(bytes, 40), 10U);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The cast back to a signed type restores negative samples: -1 is stored as 65535 and
        // -32768 as 32768.
        EXPECT_EQ(static_cast<std::int16_t>(read16(bytes, 44 + 2 * i)), samples[i])
            << "sample " << i;
    }
}

TEST(WavWriterTest, ConversionRoundsAndClampsWithoutWrapping) {
    // Full scale is 32767 in both directions, so 0.5 becomes 16383.5 and rounds away from zero to
    // 16384, and -1 becomes -32767. Only values beyond full scale reach the clamp, which is why
    // -1.5 gives -32768, one lower than -1 does.
    const std::vector<float> samples = {0.0F, 0.5F, -0.5F, 1.0F, -1.0F, 1.5F, -1.5F, 40.0F};
    const std::vector<std::int16_t> pcm = WavWriter::toPcm16(samples);
    const std::vector<std::int16_t> expected = {0,      16384, -16384, 32767,
                                                -32767, 32767, -32768, 32767};
    EXPECT_EQ(pcm, expected);
}

TEST(WavWriterTest, WritesTheWholeFileAndLeavesNoPartialBehind) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "sfxgen_test_write";
    // Cleared first as well as last: files left by an interrupted run would otherwise upset the
    // directory count below.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "tone.wav";

    const std::vector<std::int16_t> samples(1000, 123);
    WavWriter::writeFile(file, samples, kSampleRate);

    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, WavWriter::encode(samples, kSampleRate));
    // Exactly one entry means the finished file stands alone, with no temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
    std::filesystem::remove_all(folder);
}

// ---------------------------------------------------------------------------------------
// Synthesis

struct LengthCase {
    const char* label;
    const char* text;
    double seconds;
};

// Expected lengths follow from the recipe. At tempo 120 five beats last 2.5 s, and a one-shot adds
// its 0.1 s release while a loop does not. With legato 0.5 the last note starts at 1 s, is held
// for one of its two seconds and rings for 0.2 s, giving 2.2. The repeated hit starts its third
// copy at 0.25 + 2 * 0.5 and lasts 0.2 + 0.1 s more, giving 1.55.
const LengthCase kLengthCases[] = {
    {"NotesPlusRelease",
     "tempo 120\nvoice a\n  notes C5:1 E5:1 -:1 G5:2\n  legato 1\n"
     "  envelope attack 0.01 release 0.1\n",
     2.6},
    {"LoopIsExactlyTheNotes",
     "tempo 120\nloop\nvoice a\n  notes C5:1 E5:1 -:1 G5:2\n  legato 1\n  envelope attack 0.01 "
     "release 0.1\n",
     2.5},
    {"LegatoShortensTheLastNote",
     "tempo 60\nvoice a\n  notes C5:1 C5:2\n  legato 0.5\n  envelope release 0.2\n", 2.2},
    {"RepeatedHitWithOffset",
     "voice a\n  freq 440\n  start 0.25\n  length 0.2\n  envelope release 0.1\n  repeat 3 every "
     "0.5\n",
     1.55},
    {"PercussiveHitLastsAttackDecayRelease",
     "voice a\n  freq 440\n  envelope attack 0.01 decay 0.2 sustain 0 release 0.05\n", 0.26},
    {"SoundLengthWins", "length 0.7\nvoice a\n  freq 440\n  length 2\n", 0.7},
    {"BeatsAsALoopLength", "tempo 90\nlength 8 beats\nloop\nvoice a\n  notes A4:1\n",
     8 * 60.0 / 90.0},
};

void PrintTo(const LengthCase& length, std::ostream* out) {
    *out << length.label;
}

class RenderedLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(RenderedLengthTest, HasTheExpectedNumberOfSamples) {
    // Compares whole sample counts, so the length has to be exact and not just close.
    EXPECT_EQ(render(GetParam().text).size(), samplesFor(GetParam().seconds));
}

INSTANTIATE_TEST_SUITE_P(Recipes, RenderedLengthTest, ::testing::ValuesIn(kLengthCases),
                         [](const ::testing::TestParamInfo<LengthCase>& row) {
                             return row.param.label;
                         });

TEST(SynthTest, IsSilentBeforeAVoiceStartsAndDuringRests) {
    const std::vector<float> late = render("voice a\n  wave pink\n  start 0.5\n  length 0.3\n");
    // Compared with exactly 0: nothing at all may be mixed in before the voice starts. The level
    // check after it stays 0.05 s away from both ends of the voice, where an envelope could still
    // be moving.
    EXPECT_EQ(peakOf(late, 0, samplesFor(0.5)), 0.0);
    EXPECT_GT(rmsOf(late, samplesFor(0.55), samplesFor(0.75)), 0.05);

    const std::vector<float> rest = render(
        "tempo 60\nvoice a\n  wave triangle\n  notes C5:1 -:2 C5:1\n  legato 1\n  envelope release "
        "0.1\n");
    // The first note ends at 1 s and its release at 1.1 s, and the next note starts at 3 s. One
    // extra sample is skipped so that rounding at the end of the release cannot count as sound.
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
        // A value that overflowed 16 bits by wrapping would come out with the opposite sign.
        // Samples within 0.01 of zero are left out, as their sign says nothing about wrapping.
        if (samples[i] > 0.01F) {
            ASSERT_GT(pcm[i], 0) << "wrapped at " << i;
        } else if (samples[i] < -0.01F) {
            ASSERT_LT(pcm[i], 0) << "wrapped at " << i;
        }
    }

    // Normalising works upwards too: a voice at gain 0.01 is lifted until its peak meets the
    // requested 0.3.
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
        // A straight ramp from 0 to full level over 221 samples. The recipe sets no peak, so 0.8
        // stands for full level here. At i = 0 just the rounding allowance remains, and the same
        // ceiling is applied backwards from the last sample.
        const double ceiling = 0.8 * static_cast<double>(i) / static_cast<double>(fade) + 1e-6;
        ASSERT_LE(std::abs(samples[i]), ceiling) << "sample " << i;
        ASSERT_LE(std::abs(samples[samples.size() - 1 - i]), ceiling) << "sample from end " << i;
    }
}

TEST(SynthTest, PitchSweepGlidesFromStartToEnd) {
    const std::vector<float> samples =
        render("voice a\n  freq 200 -> 1600\n  length 1\n  envelope attack 0.01 release 0.01\n");
    // With no 'over', the sweep spans the whole second and follows 200 * 8^t, about 227 Hz in the
    // middle of this window and 1442 Hz in the middle of the next. A window of 0.08 s can only
    // resolve steps of 12.5 Hz, hence the wide tolerances.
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
    // Adding the lag on the left avoids subtracting from an unsigned size, which would wrap around
    // for a lag longer than the signal. The signal must not be silent over this range, because its
    // energy is the divisor below.
    for (std::size_t i = 0; i + lag < samples.size(); ++i) {
        together += static_cast<double>(samples[i]) * static_cast<double>(samples[i + lag]);
        alone += static_cast<double>(samples[i]) * static_cast<double>(samples[i]);
    }
    return together / alone;
}

TEST(SynthTest, BandPassCentresNoiseOnItsFrequency) {
    // Noise narrowed to 500 Hz swings like a 500 Hz tone: opposite itself half a period
    // (1 ms) later, back in step a whole period (2 ms) later. Plain noise does neither.
    const std::vector<float> band =
        render("voice a\n  wave white\n  bandpass 500 q 12\n  length 2\n");
    // 44100 / 500 is 88.2 and is cut to 88 samples, with 44 for the half period. The small error
    // hardly matters at 500 Hz, and the thresholds below are loose enough to absorb it.
    const std::size_t period = kSampleRate / 500;
    EXPECT_LT(autocorrelation(band, period / 2), -0.6);
    EXPECT_GT(autocorrelation(band, period), 0.5);
    const std::vector<float> plain = render("voice a\n  wave white\n  length 2\n");
    EXPECT_NEAR(autocorrelation(plain, period / 2), 0.0, 0.05);
    EXPECT_NEAR(autocorrelation(plain, period), 0.0, 0.05);

    // A low-pass leaves the sample-to-sample motion of white noise far smaller.
    const std::vector<float> open = render("voice a\n  wave white\n  length 1\n");
    const std::vector<float> dull = render("voice a\n  wave white\n  lowpass 300\n  length 1\n");
    // Mean step between samples divided by the RMS level, so loudness cancels out. Without that
    // division, the different levels left after each render is normalised to its peak would blur
    // the comparison.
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
    // Four beats at tempo 120 make 2 s. The note sounds from 1.5 s to the end, and its 0.4 s
    // release wraps round to the first 0.4 s. That leaves silence from there until the note
    // starts, which the 0.45 s to 1.5 s check confirms.
    ASSERT_EQ(samples.size(), samplesFor(2.0));
    EXPECT_GT(rmsOf(samples, 0, samplesFor(0.1)), 0.02);
    EXPECT_EQ(peakOf(samples, samplesFor(0.45), samplesFor(1.5)), 0.0);
    // The last and first samples are neighbours when the loop plays, so their difference is held
    // close to the steepest step found inside it.
    EXPECT_LT(std::abs(samples.back() - samples.front()), 1.5 * largestStep(samples));
}

TEST(SynthTest, LoopedSteadyToneMeetsItselfInPhase) {
    // 441.3 Hz does not fit a whole number of cycles into 1 s; without the nudge the seam
    // would jump. With no attack or release there is no crossfade to hide it either.
    const std::vector<float> samples = render(
        "loop\nlength 1\nvoice a\n  freq 441.3\n  length 1\n  envelope attack 0 release 0\n");
    // Placing the two end samples side by side lets largestStep measure the join just as it
    // measures any other pair.
    const std::vector<float> seam = {samples.back(), samples.front()};
    EXPECT_LE(largestStep(seam), 1.01 * largestStep(samples));
    // A tone of 441 Hz fits exactly 441 cycles into the second. The allowance of 1 covers a
    // crossing that falls on the seam itself, where the count cannot see it.
    EXPECT_NEAR(crossingRate(samples, 0.0, 1.0), 441.0, 1.0);
}

TEST(SynthTest, SameRecipeRendersTheSameBytesAndTheSeedMatters) {
    const char* text = "seed 7\nvoice a\n  wave white\n  length 0.2\n  vary gain 0.5\n";
    // Exact equality on purpose: any randomness that does not come from the seed would show up
    // here. The second recipe differs from the first in its seed alone.
    EXPECT_EQ(render(text), render(text));
    EXPECT_NE(render(text),
              render("seed 8\nvoice a\n  wave white\n  length 0.2\n  vary gain 0.5\n"));
}

TEST(SynthTest, AddingAVoiceLeavesTheOthersUnchanged) {
    const std::string first = "voice a\n  wave pink\n  length 0.3\n  vary gain 0.5\n";
    const Recipe alone = parse(first);
    const Recipe layered = parse(first + "voice b\n  wave white\n  length 0.3\n");
    // Compares the voices before mixing, because a full render is scaled to its peak and a second
    // voice would change that scale. For this to hold, the random numbers a voice draws must not
    // depend on how many other voices there are.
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
    // Characters that carry meaning in recipes, such as digits, separators, comment marks and line
    // breaks, mixed with a few letters, so that many inserts alter the structure instead of just
    // misspelling a word.
    const std::string alphabet = "0123456789.-+:/#> \n\tqxabcdefg";
    const char* const extremes[] = {"0",   "-1",        "1e9",  "99999999999999999999",
                                    "nan", "0.0000001", "1000", "60"};
    // A fixed seed makes each run produce the same 400 texts, so a failure can be repeated; the
    // failing text is printed as well.
    Random random(2024);
    // Returns an index from 0 to count - 1, so count must not be 0. The text cannot run empty: a
    // round makes at most three edits, and an erase removes no more than four characters.
    const auto pick = [&](std::size_t count) {
        return static_cast<std::size_t>(random.nextBits() % count);
    };

    for (int round = 0; round < 400; ++round) {
        std::string text = base;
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
                    // Finds the end of the run of digits and dots that starts at `at`. On the 4 of
                    // "400" the whole number is swapped, for example to "1e9". If the character
                    // there is not part of a number, the run is empty and the extreme value is
                    // inserted instead.
                    const std::size_t end = text.find_first_not_of("0123456789.", at);
                    text.replace(at, (end == std::string::npos ? text.size() : end) - at,
                                 extremes[pick(std::size(extremes))]);
                    break;
                }
                default: {
                    // Copies the line around `at` to the top of the text, which puts voice
                    // settings ahead of any voice or sets something twice. If `at` is itself a
                    // line break, the following line is taken; after the last break `from` equals
                    // the text's size, which substr accepts and answers with an empty string.
                    const std::size_t lineStart = text.rfind('\n', at);
                    const std::size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
                    text.insert(0, text.substr(from, text.find('\n', from) - from + 1));
                    break;
                }
            }
        }
        try {
            const std::vector<float> samples = Synth::render(parse(text));
            ASSERT_FALSE(samples.empty()) << text;
            for (const float sample : samples) {
                // NaN and infinity are tested for explicitly, and the bound of 1 keeps the result
                // within full scale whatever peak the mangled text asked for.
                ASSERT_TRUE(std::isfinite(sample) && std::abs(sample) <= 1.0F) << text;
            }
        } catch (const RecipeError& error) {
            EXPECT_GT(error.line(), 0) << text;
        }
    }
}

// ---------------------------------------------------------------------------------------
// The game's own recipes

std::filesystem::path soundFolder() {
#ifdef CAKEDAY_ASSET_DIR
    // The build can supply the asset folder, which keeps the tests independent of where the
    // sources were compiled.
    return std::filesystem::path(CAKEDAY_ASSET_DIR) / "sounds";
#else
    // Climbs from this source file through tests/sfxgen and tests to the project root, so it
    // depends on the file staying two folders deep.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets" /
           "sounds";
#endif
}

// A steady loop (a machine running) has the same level everywhere, seam included; music
// may breathe before its downbeat, so only its waveform has to join.
enum class Kind { OneShot, SteadyLoop, MusicLoop };

struct ShippedSound {
    // The recipe's file name without ".sfx", and also the test's name, so it is limited to
    // letters, digits and underscores.
    const char* name;
    // Bounds on the rendered length in seconds, both inclusive. They form a range so that a sound
    // can be retuned without editing this table.
    double shortest;
    double longest;
    Kind kind;
};

const ShippedSound kShippedSounds[] = {
    {"click", 0.03, 0.2, Kind::OneShot},     {"next", 0.4, 1.5, Kind::OneShot},
    {"flour_pour", 1.0, 1.4, Kind::OneShot}, {"corn_flour_pour", 1.0, 1.4, Kind::OneShot},
    {"sugar_pour", 1.0, 1.4, Kind::OneShot}, {"baking_powder_pour", 1.0, 1.4, Kind::OneShot},
    {"milk_pour", 1.3, 1.7, Kind::OneShot},  {"egg_crack", 0.1, 0.6, Kind::OneShot},
    {"mixer", 1.8, 2.5, Kind::SteadyLoop},   {"oven_hum", 2.5, 3.5, Kind::SteadyLoop},
    {"oven_ding", 0.8, 2.5, Kind::OneShot},  {"cream", 1.0, 1.4, Kind::OneShot},
    {"sparkle", 0.4, 1.5, Kind::OneShot},    {"pop_in", 0.08, 0.4, Kind::OneShot},
    {"munch", 0.3, 0.5, Kind::OneShot},      {"fanfare", 1.7, 2.5, Kind::OneShot},
    {"well_done", 1.2, 1.8, Kind::OneShot},  {"callout", 0.6, 2.0, Kind::OneShot},
    {"whoosh", 0.2, 0.8, Kind::OneShot},     {"menu_music", 16.0, 24.0, Kind::MusicLoop},
    {"pick_up", 0.06, 0.3, Kind::OneShot},
};

// Compares the folder with the table in both directions: a recipe file without a row fails, and so
// does a row without a file. Adding, renaming or removing a sound therefore means changing both.
// Files with other extensions and anything in subfolders are ignored.
TEST(ShippedSoundsTest, EveryRecipeIsAccountedFor) {
    ASSERT_TRUE(std::filesystem::is_directory(soundFolder())) << soundFolder();
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(soundFolder())) {
        if (entry.path().extension() == ".sfx") {
            found.insert(entry.path().stem().string());
        }
    }
    std::set<std::string> expected;
    for (const ShippedSound& sound : kShippedSounds) {
        expected.insert(sound.name);
    }
    EXPECT_EQ(found, expected);
}

void PrintTo(const ShippedSound& sound, std::ostream* out) {
    *out << sound.name;
}

class ShippedSoundTest : public ::testing::TestWithParam<ShippedSound> {};

TEST_P(ShippedSoundTest, RendersAudiblyCleanlyAndAtItsLength) {
    const ShippedSound& sound = GetParam();
    const std::filesystem::path path = soundFolder() / (std::string(sound.name) + ".sfx");
    // The parser gets the real file name, so a fault in a recipe is reported against that file.
    const Recipe recipe = RecipeParser(path.filename().string()).parse(cake::test::readFile(path));
    const std::vector<float> samples = Synth::render(recipe);

    const double seconds = static_cast<double>(samples.size()) / kSampleRate;
    EXPECT_GE(seconds, sound.shortest);
    EXPECT_LE(seconds, sound.longest);
    // The recipe's own loop setting has to agree with the kind in the table, since the kind
    // decides which checks run below.
    EXPECT_EQ(recipe.loop, sound.kind != Kind::OneShot);
    EXPECT_LE(peakOf(samples), 0.9);
    EXPECT_GE(peakOf(samples), 0.4);
    // A peak alone could come from a single stray spike; the RMS over the whole sound makes sure
    // there is something to hear.
    EXPECT_GT(rmsOf(samples, 0, samples.size()), 0.01);

    if (sound.kind == Kind::OneShot) {
        EXPECT_EQ(samples.front(), 0.0F);
        EXPECT_EQ(samples.back(), 0.0F);
        // One-shots end here. They begin and end on zero, and the seam checks below only make
        // sense for a sound that repeats.
        return;
    }
    // Across the seam the wave moves no more than it does anywhere inside: no click.
    EXPECT_LE(std::abs(samples.back() - samples.front()), largestStep(samples));
    if (sound.kind == Kind::SteadyLoop) {
        const std::size_t edge = samplesFor(0.05);
        // Compares the first and last 0.05 s with 0.1 s from the middle. RMS is an average, so the
        // longer middle window does not skew the ratio. Both ends must lie within a quarter of the
        // middle level, otherwise the loop would audibly dip or swell on each pass.
        const double head = rmsOf(samples, 0, edge);
        const double tail = rmsOf(samples, samples.size() - edge, samples.size());
        const double middle = rmsOf(samples, samples.size() / 2 - edge, samples.size() / 2 + edge);
        EXPECT_NEAR(head / middle, 1.0, 0.25) << "head " << head << " middle " << middle;
        EXPECT_NEAR(tail / middle, 1.0, 0.25) << "tail " << tail << " middle " << middle;
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, ShippedSoundTest, ::testing::ValuesIn(kShippedSounds),
                         [](const ::testing::TestParamInfo<ShippedSound>& row) {
                             return row.param.name;
                         });

}  // namespace
}  // namespace sfxgen
