// The parser's reading of values: plain numbers, frequencies, times, lengths in beats, sweeps.

#include <optional>
#include <string>

#include "sfxgen/NoteName.h"
#include "sfxgen/RecipeLimits.h"
#include "sfxgen/RecipeParser.h"
#include "sfxgen/RecipeText.h"

namespace sfxgen {

namespace {

// Limits one note, inclusive; parseNotes has its own limit for a whole voice.
constexpr double kLongestNoteBeats = 64.0;

}  // namespace

// `index` is the position of the value itself. Callers pass `at++` without a check of their own,
// as a line that ends too early fails here.
std::string_view RecipeParser::valueAfter(const Tokens& tokens, std::size_t index,
                                          std::string_view what) const {
    if (index >= tokens.size()) {
        fail(std::string(what) + " needs a value");
    }
    return tokens[index];
}

// `at` is the number of tokens already used. It may lie beyond the end: startVoice passes 2 even
// for a bare 'voice'.
void RecipeParser::expectEnd(const Tokens& tokens, std::size_t at) const {
    if (at < tokens.size()) {
        fail("unexpected " + quoted(tokens[at]) + " after " + quoted(tokens[0]));
    }
}

// Takes a token that is a number from end to end, with both limits included. The comparisons would
// let a NaN through; plainNumber has already refused it.
double RecipeParser::number(std::string_view token, std::string_view what, double low,
                            double high) const {
    const std::optional<double> value = plainNumber(token);
    if (!value) {
        fail(std::string(what) + " needs a number, not " + quoted(token));
    }
    if (*value < low || *value > high) {
        fail(std::string(what) + " " + std::string(token) + " is out of range (" +
             formatNumber(low) + " to " + formatNumber(high) + ")");
    }
    return *value;
}

double RecipeParser::frequency(std::string_view token, std::string_view what) const {
    if (const std::optional<double> note = noteFrequency(token)) {
        if (*note < kLowestFrequency || *note > kHighestFrequency) {
            fail(std::string(what) + " " + std::string(token) + " is out of range");
        }
        return *note;
    }
    // Tested here only for a better message, one that mentions note names; number() then parses
    // the token again and checks its range.
    if (!plainNumber(token)) {
        fail(std::string(what) + " needs a frequency in Hz or a note name like A4, not " +
             quoted(token));
    }
    return number(token, what, kLowestFrequency, kHighestFrequency);
}

// The unit may be joined to the number or be the next token. "300ms" gives 300 with "ms" left
// over, so 0.3 s; "4 beats" has nothing left over and takes its unit from the token after it. On
// return `at` is past the unit.
double RecipeParser::time(const Tokens& tokens, std::size_t& at, std::string_view what, double low,
                          double high) {
    const std::string_view token = valueAfter(tokens, at, what);
    std::size_t used = 0;
    const std::optional<double> value = plainNumber(token, &used);
    if (!value) {
        fail(std::string(what) + " needs a time like 0.3, 300ms or 2 beats, not " + quoted(token));
    }
    ++at;
    std::string unit = lowered(token.substr(used));
    // The next token is used up only if it is a unit. In 'attack 0.01 decay 0.2' the word 'decay'
    // stays for the caller.
    if (unit.empty() && at < tokens.size()) {
        const std::string next = lowered(tokens[at]);
        if (next == "s" || next == "ms" || next == "beat" || next == "beats") {
            unit = next;
            ++at;
        }
    }
    double seconds = *value;
    if (unit == "ms") {
        seconds /= 1000.0;
    } else if (unit == "beat" || unit == "beats") {
        // Keeps the first such line, which the 'tempo' check uses and names.
        if (beatsFirstUsed_ == 0) {
            beatsFirstUsed_ = line_;
        }
        seconds *= secondsPerBeat(recipe_.tempo);
    } else if (!unit.empty() && unit != "s") {
        fail(std::string(what) + " has an unknown unit " + quoted(unit) + " (use s, ms or beats)");
    }
    // The limits are in seconds, so they are compared after the conversion and hold for each unit
    // alike.
    if (seconds < low || seconds > high) {
        fail(std::string(what) + " of " + formatNumber(seconds) + " s is out of range (" +
             formatNumber(low) + " to " + formatNumber(high) + " s)");
    }
    return seconds;
}

// The result stays in beats, unlike that of time(), so beatsFirstUsed_ is not touched.
double RecipeParser::beats(std::string_view token, std::string_view what) const {
    // Durations may be written as fractions, "1/2" or "3/4", as well as decimals.
    const std::size_t slash = token.find('/');
    double value = 0.0;
    if (slash == std::string_view::npos) {
        const std::optional<double> plain = plainNumber(token);
        if (!plain) {
            fail(std::string(what) + " needs a length in beats like 1, 0.5 or 1/2, not " +
                 quoted(token));
        }
        value = *plain;
    } else {
        // "3/4" splits into 3 and 4 and gives 0.75. A second slash, as in "1/2/3", leaves "2/3" as
        // the divisor, which is no plain number and fails. A zero divisor is refused before the
        // division.
        const std::optional<double> over = plainNumber(token.substr(0, slash));
        const std::optional<double> under = plainNumber(token.substr(slash + 1));
        if (!over || !under || *under == 0.0) {
            fail(std::string(what) + " needs a length in beats like 1, 0.5 or 1/2, not " +
                 quoted(token));
        }
        value = *over / *under;
    }
    if (value <= 0.0 || value > kLongestNoteBeats) {
        fail(std::string(what) + " " + std::string(token) +
             " is out of range (more than 0, up to " + formatNumber(kLongestNoteBeats) + " beats)");
    }
    return value;
}
// Reads FROM, then optionally '-> TO' and 'over TIME', and leaves `at` on the first token it does
// not know, so parseFilter can go on to read a q. The arrow must stand between gaps: "880->220" is
// one token and fails as a frequency.
Sweep RecipeParser::parseSweep(const std::string& key, const Tokens& tokens, std::size_t& at) {
    Sweep sweep;
    sweep.from = frequency(valueAfter(tokens, at++, key), key);
    // A lone frequency has equal ends, which is how the 'over' check below recognises that there
    // is no sweep.
    sweep.to = sweep.from;
    if (at < tokens.size() && tokens[at] == "->") {
        ++at;
        sweep.to = frequency(valueAfter(tokens, at++, key + " ->"), key);
    }
    if (at < tokens.size() && lowered(tokens[at]) == "over") {
        if (sweep.isSteady()) {
            fail("'over' needs a sweep: write '" + key + " FROM -> TO over TIME'");
        }
        ++at;
        sweep.over = time(tokens, at, "over", 0.001, kMaxSeconds);
    }
    return sweep;
}
}  // namespace sfxgen
