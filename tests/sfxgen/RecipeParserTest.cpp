/*
 * Feeds recipe texts to the parser and checks both sides of it: broken recipes have to be refused
 * with the right line and reason, and a good one has to arrive in the right fields. The faults,
 * time units and note names are tables of rows, each row run as a test of its own, so a new case
 * is a new row. One long recipe covers the settings together, including how notes, beats and units
 * are turned into numbers.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "sfxgen/NoteName.h"
#include "sfxgen/RecipeError.h"
#include "sfxgen/RecipeParser.h"
#include "sfxgen/SfxgenSupport.h"

namespace sfxgen {
namespace {

// Parser faults

struct BadRecipe {
    // Ends up as part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* label;
    // The whole recipe, line breaks included, as the expected line number is counted in it.
    const char* text;
    int line;
    // A piece of the message, not all of it, so the wording around it may change.
    const char* says;
};

// clang-format off
const BadRecipe kBadRecipes[] = {
    {"UnknownSetting",          "voice a\n  wave sine\n  freq 440\n  lenght 0.1\n",          4, "unknown setting 'lenght'"},
    {"UnknownWave",             "voice a\n  wave sinus\n  freq 440\n",                       2, "unknown wave 'sinus'"},
    {"WordForFrequency",        "voice a\n  freq loud\n",                                    2, "needs a frequency"},
    {"GainOutOfRange",          "voice a\n  freq 440\n  gain 9\n",                           3, "out of range"},
    {"VoiceSettingBeforeVoice", "# a comment\nwave sine\nvoice a\n",                         2, "belongs to a voice"},
    {"SoundSettingInsideVoice", "voice a\n  freq 440\n  tempo 100\n",                        3, "sets the whole sound"},
    {"UnknownNote",             "voice a\n  notes C5:1 H5:1\n",                              2, "unknown note 'H5'"},
    {"ZeroBeatNote",            "voice a\n  notes C5:1\n  notes E5:0\n",                     3, "out of range"},
    {"EmptyChordPart",          "voice a\n  notes C4+:1\n",                                  2, "unknown note"},
    {"NoiseWithPitch",          "peak 0.5\n\nvoice hiss\n  wave white\n  freq 440\n",        3, "is noise and has no pitch"},
    {"ToneWithoutPitch",        "voice a\n  wave sine\n  length 0.2\nvoice b\n  freq 440\n", 1, "needs 'freq' or 'notes'"},
    {"BothFreqAndNotes",        "voice a\n  freq 440\n  notes C5:1\n",                       1, "both 'freq' and 'notes'"},
    {"OnlyRests",               "voice a\n  notes -:1 r:2\n",                                1, "only rests"},
    {"DuplicateSetting",        "voice a\n  wave sine\n  freq 440\n  wave saw\n",            4, "already set on line 2"},
    {"NoVoices",                "tempo 100\n",                                               1, "no voices"},
    {"TempoAfterBeats",         "length 8 beats\ntempo 100\nvoice a\n  freq 440\n",          2, "before anything measured in beats"},
    {"TrailingWord",            "voice a\n  freq 440\n  gain 0.5 loud\n",                    3, "unexpected 'loud'"},
    {"TooLong",                 "voice a\n  freq 440\n  length 1\n  repeat 100 every 1\n",   1, "longer than 60"},
    {"EnvelopeTypo",            "voice a\n  freq 440\n  envelope atack 0.1\n",               3, "envelope has no 'atack'"},
    {"UnknownUnit",             "voice a\n  freq 440\n  length 3x\n",                        3, "unknown unit 'x'"},
    {"OverWithoutSweep",        "voice a\n  freq 440 over 0.2\n",                            2, "'over' needs a sweep"},
    {"QOnLowpass",              "voice a\n  freq 440\n  lowpass 500 q 2\n",                  3, "only bandpass has a q"},
    {"FractionalRepeat",        "voice a\n  freq 440\n  repeat 2.5\n",                       3, "whole number"},
    {"LfoMissingDepth",         "voice a\n  freq 440\n  tremolo rate 5\n",                   3, "needs both rate and depth"},
    {"BadPartial",              "voice a\n  freq 440\n  partials 1 2:0.5:0.1:9\n",           3, "ratio[:gain[:decay]]"},
    {"DutyOnSine",              "voice a\n  freq 440\n  duty 0.3\n",                         1, "only applies to a square"},
    {"LengthWithNotes",         "voice a\n  notes C5:1\n  length 1\n",                       1, "notes set their own lengths"},
    {"InfinityIsNotANumber",    "voice a\n  freq 440\n  gain inf\n",                         3, "needs a number"},
    {"ZeroLengthHit",           "voice a\n  freq 440\n  envelope attack 0 decay 0\n",        1, "has no length"},
};
// clang-format on

void PrintTo(const BadRecipe& bad, std::ostream* out) {
    *out << bad.label;
}

class ParserErrorTest : public ::testing::TestWithParam<BadRecipe> {};

// Takes the message apart in three: the line the error carries, the same line written at the
// front, and the reason somewhere after it.
TEST_P(ParserErrorTest, NamesTheLineAndTheFault) {
    const BadRecipe& bad = GetParam();
    try {
        parse(bad.text);
        // Reached when nothing was thrown. FAIL() returns from the test and throws nothing by
        // default, so the catch below does not swallow it.
        FAIL() << "parsed a broken recipe";
    } catch (const RecipeError& error) {
        const std::string message = error.what();
        EXPECT_EQ(error.line(), bad.line) << message;
        // rfind with position 0 can match at the start alone, so this asks whether the message
        // begins with, say, "test.sfx:4: ".
        EXPECT_EQ(message.rfind("test.sfx:" + std::to_string(bad.line) + ": ", 0), 0U) << message;
        EXPECT_NE(message.find(bad.says), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Recipes, ParserErrorTest, ::testing::ValuesIn(kBadRecipes),
                         [](const ::testing::TestParamInfo<BadRecipe>& row) {
                             // Names each test after its row instead of its index, so a failure
                             // tells which recipe it was.
                             return row.param.label;
                         });

// Parsing what a designer writes

TEST(RecipeParserTest, ReadsEverySettingOfARecipe) {
    // Written untidily on purpose of the checks: Windows line ends, capitals in "VOICE" and "Wave
    // Square", a comment behind a value, a comma between notes and a length as a fraction all have
    // to be read.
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
    ASSERT_EQ(recipe.voices.size(), 1U);

    const Voice& voice = recipe.voices[0];
    EXPECT_EQ(voice.name, "lead");
    // The line of "VOICE lead", counted with the comment at the top.
    EXPECT_EQ(voice.line, 7);
    EXPECT_EQ(voice.wave, Wave::Square);
    EXPECT_DOUBLE_EQ(voice.duty, 0.25);
    ASSERT_EQ(voice.notes.size(), 4U);
    // C#5 in equal temperament, four semitones above the A4 of 440.
    EXPECT_NEAR(voice.notes[0].frequencies.at(0), 554.365, 0.001);
    EXPECT_DOUBLE_EQ(voice.notes[0].beats, 0.5);
    ASSERT_EQ(voice.notes[1].frequencies.size(), 2U);
    // Start beats add up from note to note: the first lasts 1/2, so the chord begins at 0.5 and
    // ends at 2, the rest fills beat 2 to 3, and A4 begins at 3.
    EXPECT_DOUBLE_EQ(voice.notes[1].startBeat, 0.5);
    EXPECT_DOUBLE_EQ(voice.notes[1].beats, 1.5);
    // A rest stays in the list as a note without frequencies; dropped, it would pull the notes
    // after it forward.
    EXPECT_TRUE(voice.notes[2].frequencies.empty());
    EXPECT_DOUBLE_EQ(voice.notes[3].startBeat, 3.0);
    // A4 was written without a length, which means one beat.
    EXPECT_DOUBLE_EQ(voice.notes[3].beats, 1.0);
    EXPECT_DOUBLE_EQ(voice.legato, 0.8);
    // A beat lasts 60/90 of a second at this tempo, so two beats make about 1.33 seconds.
    EXPECT_DOUBLE_EQ(voice.start, 2.0 * 60.0 / 90.0);
    EXPECT_DOUBLE_EQ(voice.envelope.attack, 0.01);
    EXPECT_DOUBLE_EQ(voice.envelope.sustain, 0.5);
    EXPECT_EQ(voice.envelope.curve, Curve::Exponential);
    // Filters add up in the order written, unlike a setting such as "wave", where a second one is
    // an error.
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
    // The parts of a partial are ratio, gain and decay, so 2:0.5 sets a gain and 3:0.25:0.1 a
    // decay too.
    EXPECT_DOUBLE_EQ(voice.partials[1].gain, 0.5);
    EXPECT_DOUBLE_EQ(voice.partials[2].decay, 0.1);
    EXPECT_EQ(voice.repeatCount, 2);
    // Four beats, about 2.67 seconds. If no interval was read, value_or gives 0 and the check
    // fails without an exception.
    EXPECT_DOUBLE_EQ(voice.repeatEvery.value_or(0.0), 4.0 * 60.0 / 90.0);
    EXPECT_DOUBLE_EQ(voice.vary.gain, 0.2);
}

// A time as written in a recipe, unit included, and the seconds it stands for at the tempo the
// test sets.
struct TimeCase {
    const char* written;
    double seconds;
};

class TimeUnitTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeUnitTest, StartIsReadInSeconds) {
    // At tempo 120 a beat is half a second, so "3beats" is 1.5. The tempo has to stand first, as
    // the parser refuses one that follows a length in beats.
    const Recipe recipe =
        parse(std::string("tempo 120\nvoice a\n  freq 440\n  start ") + GetParam().written + "\n");
    EXPECT_DOUBLE_EQ(recipe.voices[0].start, GetParam().seconds);
}

// A bare number means seconds, and a unit may touch its number or stand apart from it.
INSTANTIATE_TEST_SUITE_P(Units, TimeUnitTest,
                         ::testing::Values(TimeCase{"0.3", 0.3}, TimeCase{"0.3s", 0.3},
                                           TimeCase{"0.3 s", 0.3}, TimeCase{"300ms", 0.3},
                                           TimeCase{"300 ms", 0.3}, TimeCase{"2 beats", 1.0},
                                           TimeCase{"1 beat", 0.5}, TimeCase{"3beats", 1.5}));

// A frequency of 0 marks a name that has to be refused; no real note has it.
struct NoteCase {
    const char* name;
    double hertz;
};

class NoteNameTest : public ::testing::TestWithParam<NoteCase> {};

// Asks noteFrequency directly, without a recipe around the name.
TEST_P(NoteNameTest, MapsToEqualTemperament) {
    const std::optional<double> hertz = noteFrequency(GetParam().name);
    if (GetParam().hertz == 0.0) {
        EXPECT_FALSE(hertz.has_value()) << GetParam().name;
    } else {
        ASSERT_TRUE(hertz.has_value()) << GetParam().name;
        // The table is rounded to two decimals, so the comparison allows 0.01.
        EXPECT_NEAR(*hertz, GetParam().hertz, 0.01) << GetParam().name;
    }
}

// C4 lies nine semitones below A4: 440 times 2 to the power of -9/12 is 261.63. C#5 and Db5 are
// the same pitch, and Cb4 falls below C4 to 246.94, the pitch of B3. A name without an octave,
// with an unknown letter or sign, or with octave 10 is refused.
INSTANTIATE_TEST_SUITE_P(
    Names, NoteNameTest,
    ::testing::Values(NoteCase{"A4", 440.0}, NoteCase{"A5", 880.0}, NoteCase{"C4", 261.63},
                      NoteCase{"c4", 261.63}, NoteCase{"C#5", 554.37}, NoteCase{"Db5", 554.37},
                      NoteCase{"Bb3", 233.08}, NoteCase{"B0", 30.87}, NoteCase{"Cb4", 246.94},
                      NoteCase{"H4", 0.0}, NoteCase{"C", 0.0}, NoteCase{"C#", 0.0},
                      NoteCase{"Cx4", 0.0}, NoteCase{"C10", 0.0}, NoteCase{"", 0.0}));

}  // namespace
}  // namespace sfxgen
