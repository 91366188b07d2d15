/*
 * Turns the text of a sound recipe into a Recipe, one line at a time. Each line is split into
 * words, and parseLine uses the first to pick the handler that fills in the recipe or its newest
 * voice. Checks that involve several settings wait until a voice is complete, since its settings
 * may come in any order; limits on the whole sound are checked last. Faults are thrown through
 * fail with the current line_, so that field must be right whenever a check runs.
 */
#include "sfxgen/RecipeParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "sfxgen/NoteName.h"
#include "sfxgen/RecipeError.h"

namespace sfxgen {

namespace {

// These limits in Hz hold for note names and plain numbers alike, in pitch sweeps as well as
// filter cutoffs.
constexpr double kLowestFrequency = 10.0;
constexpr double kHighestFrequency = 20000.0;
constexpr double kLongestNoteBeats = 64.0;
constexpr int kMostRepeats = 1000;
// Seconds of single voices the synthesiser may have to run for one recipe (every hit and
// every partial counted). Our real recipes need well under 200.
constexpr double kMaxSynthesisSeconds = 2000.0;

// Folds just A to Z by hand, so the locale cannot change which words match a setting; other
// characters pass through as they are.
std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return result;
}

std::string quoted(std::string_view text) {
    // Appended piece by piece: prepending to a temporary trips GCC 12's false -Wrestrict at -O3.
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    return out;
}

// Splits a line into words. Commas separate like spaces, so note lists can be written
// "C5:1, E5:1". A '#' that begins a word starts a comment; inside a word it is a sharp.
std::vector<std::string_view> tokenize(std::string_view line) {
    // The tokens are views into the caller's text and stay valid no longer than it does.
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    // Counting the carriage return as a gap lets files with Windows line ends parse the same way.
    const auto isGap = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; };
    while (at < line.size()) {
        while (at < line.size() && isGap(line[at])) {
            ++at;
        }
        // Reached at the start of a word, so "notes C#5 # high" gives "notes" and "C#5" and drops
        // the rest.
        if (at >= line.size() || line[at] == '#') {
            break;
        }
        const std::size_t begin = at;
        while (at < line.size() && !isGap(line[at])) {
            ++at;
        }
        tokens.push_back(line.substr(begin, at - begin));
    }
    return tokens;
}

// Parses a plain decimal number; empty when the text is anything else (including inf/nan).
std::optional<double> plainNumber(std::string_view text, std::size_t* used = nullptr) {
    double value = 0.0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // The fixed format stops before an exponent, so "1e3" is read as 1 with "e3" left over, which
    // is refused as trailing text or, in a time, as an unknown unit.
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (error != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    const auto length = static_cast<std::size_t>(stop - begin);
    // A caller that passes used accepts trailing text and gets the length of the number: "300ms"
    // gives 300 and 3. Without it the whole text must be the number.
    if (used != nullptr) {
        *used = length;
    } else if (length != text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string formatNumber(double value) {
    // to_string writes six decimals. Trailing zeros go first and the point stops that from eating
    // whole digits: "60.000000" becomes "60." and then "60", "0.300000" becomes "0.3".
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

// Keys are in lower case because parseVoiceSetting lowers the word before looking it up.
const std::map<std::string, Wave, std::less<>> kWaves = {
    {"sine", Wave::Sine},        {"square", Wave::Square},    {"triangle", Wave::Triangle},
    {"saw", Wave::Saw},          {"white", Wave::WhiteNoise}, {"pink", Wave::PinkNoise},
    {"brown", Wave::BrownNoise},
};

// Leaves out "length", which parseLine handles before asking here. A key added to this list also
// needs a branch in parseSoundSetting, or its value ends up reported as unexpected.
bool isSoundKey(std::string_view key) {
    return key == "tempo" || key == "loop" || key == "peak" || key == "fade" || key == "seed";
}

bool isVoiceKey(std::string_view key) {
    static const char* const kKeys[] = {
        "wave",    "duty",     "freq",     "notes",   "legato",  "start",    "gain",   "envelope",
        "lowpass", "highpass", "bandpass", "tremolo", "vibrato", "partials", "repeat", "vary"};
    return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys);
}

// Settings that may appear several times in one voice, each adding to the last.
bool isRepeatableKey(std::string_view key) {
    return key == "notes" || key == "lowpass" || key == "highpass" || key == "bandpass";
}

}  // namespace

// The source is a label for error messages; the recipe text itself comes in through parse.
RecipeParser::RecipeParser(std::string source) : source_(std::move(source)) {}

// Resets the state left by an earlier run, so one parser can read several recipes, even after a
// run that threw. The beat position is reset by startVoice instead.
Recipe RecipeParser::parse(std::string_view text) {
    recipe_ = Recipe{};
    inVoice_ = false;
    beatsFirstUsed_ = 0;
    soundKeys_.clear();
    voiceKeys_.clear();
    line_ = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ++line_;
        const Tokens tokens = tokenize(text.substr(at, end - at));
        if (!tokens.empty()) {
            parseLine(tokens);
        }
        // Steps over the newline. After a last line without one, this lands past the end and stops
        // the loop.
        at = end + 1;
    }
    // No further "voice" line follows the last voice, so it is closed here; otherwise its checks
    // would be skipped.
    finishVoice();
    finishRecipe(std::max(line_, 1));
    // A member is not moved implicitly on return. The moved-from recipe is replaced at the start
    // of the next parse.
    return std::move(recipe_);
}

// Does not return. Callers rely on that: they use an optional value or a table entry right after
// the check that calls this.
void RecipeParser::fail(const std::string& message) const {
    throw RecipeError(source_, line_, message);
}

// Needs at least one token; parse skips blank and comment lines for that reason.
void RecipeParser::parseLine(const Tokens& tokens) {
    const std::string key = lowered(tokens[0]);
    if (key == "voice") {
        // The old voice must be checked before startVoice appends the new one, because finishVoice
        // looks at the last voice in the list.
        finishVoice();
        startVoice(tokens);
        return;
    }
    if (key == "length") {
        // The one word of both kinds: above the first voice it is the sound's length,
        // inside a voice the length of that voice's hit.
        if (inVoice_) {
            parseVoiceSetting(key, tokens);
        } else {
            parseSoundSetting(key, tokens);
        }
        return;
    }
    if (isSoundKey(key)) {
        if (inVoice_) {
            fail(quoted(key) + " sets the whole sound; put it above the first voice");
        }
        parseSoundSetting(key, tokens);
        return;
    }
    if (isVoiceKey(key)) {
        if (!inVoice_) {
            fail(quoted(key) + " belongs to a voice; start one with 'voice NAME' first");
        }
        parseVoiceSetting(key, tokens);
        return;
    }
    fail("unknown setting " + quoted(tokens[0]));
}

// The map passed in sets the scope of "already set": the whole recipe, one voice, or a single
// envelope or vary line. emplace keeps the existing entry, so the message can name the line of the
// first setting.
void RecipeParser::markSet(std::map<std::string, int>& seen, const std::string& key) {
    const auto [where, inserted] = seen.emplace(key, line_);
    if (!inserted) {
        fail(quoted(key) + " is already set on line " + std::to_string(where->second));
    }
}

// Does the bounds check for handlers that read a value, so they can advance their index without
// testing it first.
std::string_view RecipeParser::valueAfter(const Tokens& tokens, std::size_t index,
                                          std::string_view what) const {
    if (index >= tokens.size()) {
        fail(std::string(what) + " needs a value");
    }
    return tokens[index];
}

// Here at is the first token no handler has used. Handlers that deal with a whole line themselves
// are followed by at = tokens.size(), which makes this check pass.
void RecipeParser::expectEnd(const Tokens& tokens, std::size_t at) const {
    if (at < tokens.size()) {
        fail("unexpected " + quoted(tokens[at]) + " after " + quoted(tokens[0]));
    }
}

double RecipeParser::number(std::string_view token, std::string_view what, double low,
                            double high) const {
    const std::optional<double> value = plainNumber(token);
    if (!value) {
        fail(std::string(what) + " needs a number, not " + quoted(token));
    }
    // Both limits are themselves allowed. Infinity and NaN do not get this far, as plainNumber
    // turns them away.
    if (*value < low || *value > high) {
        fail(std::string(what) + " " + std::string(token) + " is out of range (" +
             formatNumber(low) + " to " + formatNumber(high) + ")");
    }
    return *value;
}

double RecipeParser::frequency(std::string_view token, std::string_view what) const {
    // Tried first without risk of confusion, since a note name starts with a letter and a plain
    // number does not.
    if (const std::optional<double> note = noteFrequency(token)) {
        if (*note < kLowestFrequency || *note > kHighestFrequency) {
            fail(std::string(what) + " " + std::string(token) + " is out of range");
        }
        return *note;
    }
    // Checked ahead of number, which would also refuse the text but with a message that does not
    // mention note names.
    if (!plainNumber(token)) {
        fail(std::string(what) + " needs a frequency in Hz or a note name like A4, not " +
             quoted(token));
    }
    return number(token, what, kLowestFrequency, kHighestFrequency);
}

// Reads a time and returns seconds, moving at past the tokens it used: one for "300ms", two for "2
// beats". Callers therefore must not advance at themselves.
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
    // The next word is taken just when it is a unit. In "attack 0.01 decay 0.2" the word "decay"
    // stays put for the envelope's loop.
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
        // Beats are turned into seconds at once, so a later tempo change would leave this time
        // wrong. The line is remembered so that parseSoundSetting can refuse it; 0 means no beats
        // yet, as lines count from 1.
        if (beatsFirstUsed_ == 0) {
            beatsFirstUsed_ = line_;
        }
        seconds *= secondsPerBeat(recipe_.tempo);
    } else if (!unit.empty() && unit != "s") {
        fail(std::string(what) + " has an unknown unit " + quoted(unit) + " (use s, ms or beats)");
    }
    // The limits are in seconds and apply after conversion: a sound length of "5ms" becomes 0.005
    // and falls below 0.01.
    if (seconds < low || seconds > high) {
        fail(std::string(what) + " of " + formatNumber(seconds) + " s is out of range (" +
             formatNumber(low) + " to " + formatNumber(high) + " s)");
    }
    return seconds;
}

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
        const std::optional<double> over = plainNumber(token.substr(0, slash));
        // The rest after the first slash must be a full number, so "1/2/3" is refused; "3/4" gives
        // 0.75. A zero divisor is caught before the division.
        const std::optional<double> under = plainNumber(token.substr(slash + 1));
        if (!over || !under || *under == 0.0) {
            fail(std::string(what) + " needs a length in beats like 1, 0.5 or 1/2, not " +
                 quoted(token));
        }
        value = *over / *under;
    }
    // Zero is refused because a note must move the voice's beat position forward.
    if (value <= 0.0 || value > kLongestNoteBeats) {
        fail(std::string(what) + " " + std::string(token) +
             " is out of range (more than 0, up to " + formatNumber(kLongestNoteBeats) + " beats)");
    }
    return value;
}

void RecipeParser::parseSoundSetting(const std::string& key, const Tokens& tokens) {
    // Marked before the value is read, so a second "tempo" is reported as a repeat whatever its
    // value.
    markSet(soundKeys_, key);
    std::size_t at = 1;
    if (key == "tempo") {
        if (beatsFirstUsed_ != 0) {
            fail("'tempo' must come before anything measured in beats (line " +
                 std::to_string(beatsFirstUsed_) + ")");
        }
        recipe_.tempo = number(valueAfter(tokens, at++, key), key, 20.0, 1000.0);
    } else if (key == "length") {
        recipe_.length = time(tokens, at, key, 0.01, kMaxSeconds);
    } else if (key == "loop") {
        // The word on its own means yes.
        const std::string value = at < tokens.size() ? lowered(tokens[at++]) : "yes";
        if (value == "yes" || value == "on" || value == "true") {
            recipe_.loop = true;
        } else if (value == "no" || value == "off" || value == "false") {
            recipe_.loop = false;
        } else {
            fail("loop is 'yes' or 'no', not " + quoted(value));
        }
    } else if (key == "peak") {
        recipe_.peak = number(valueAfter(tokens, at++, key), key, 0.01, 1.0);
    } else if (key == "fade") {
        recipe_.fadeMs = number(valueAfter(tokens, at++, key), "fade (ms)", 0.0, 1000.0);
    } else if (key == "seed") {
        const std::string_view token = valueAfter(tokens, at++, key);
        std::uint64_t seed = 0;
        // Reading into an unsigned 64-bit value refuses a minus sign and reports overflow as an
        // error. "1.5" stops at the point and fails the test that the whole token was used.
        const auto [stop, error] = std::from_chars(token.data(), token.data() + token.size(), seed);
        if (error != std::errc() || stop != token.data() + token.size()) {
            fail("seed needs a whole number, not " + quoted(token));
        }
        recipe_.seed = seed;
    }
    expectEnd(tokens, at);
}

void RecipeParser::startVoice(const Tokens& tokens) {
    if (recipe_.voices.size() >= 64) {
        fail("too many voices (64 at most)");
    }
    Voice voice;
    // finishVoice reports faults of the whole voice on this line.
    voice.line = line_;
    // The name keeps its case. An unnamed voice gets its position counted from 1, taken before it
    // is added to the list.
    voice.name = tokens.size() > 1 ? std::string(tokens[1])
                                   : "voice " + std::to_string(recipe_.voices.size() + 1);
    // A name is a single word: "voice soft bell" fails on "bell".
    expectEnd(tokens, 2);
    recipe_.voices.push_back(std::move(voice));
    inVoice_ = true;
    // A new voice starts its notes at beat 0 and may set each key afresh.
    nextBeat_ = 0.0;
    voiceKeys_.clear();
}

// Fills in the newest voice, so one must be open; parseLine makes sure of that. Branches either
// move at past what they read or hand the line to a helper that goes through the rest.
void RecipeParser::parseVoiceSetting(const std::string& key, const Tokens& tokens) {
    // Repeatable keys are not recorded in voiceKeys_, so later checks cannot use it to ask whether
    // they were given.
    if (!isRepeatableKey(key)) {
        markSet(voiceKeys_, key);
    }
    Voice& voice = recipe_.voices.back();
    std::size_t at = 1;
    if (key == "wave") {
        const std::string name = lowered(valueAfter(tokens, at++, key));
        const auto found = kWaves.find(name);
        if (found == kWaves.end()) {
            fail("unknown wave " + quoted(name) +
                 " (sine, square, triangle, saw, white, pink or brown)");
        }
        voice.wave = found->second;
    } else if (key == "duty") {
        voice.duty = number(valueAfter(tokens, at++, key), key, 0.05, 0.95);
    } else if (key == "freq") {
        voice.pitch = parseSweep(key, tokens, at);
    } else if (key == "notes") {
        parseNotes(tokens);
        at = tokens.size();
    } else if (key == "legato") {
        voice.legato = number(valueAfter(tokens, at++, key), key, 0.05, 1.0);
    } else if (key == "length") {
        voice.length = time(tokens, at, key, 0.001, kMaxSeconds);
    } else if (key == "start") {
        voice.start = time(tokens, at, key, 0.0, kMaxSeconds);
    } else if (key == "gain") {
        voice.gain = number(valueAfter(tokens, at++, key), key, 0.0, 8.0);
    } else if (key == "envelope") {
        parseEnvelope(tokens);
        at = tokens.size();
    } else if (key == "lowpass" || key == "highpass" || key == "bandpass") {
        const FilterKind kind = key == "lowpass"    ? FilterKind::LowPass
                                : key == "highpass" ? FilterKind::HighPass
                                                    : FilterKind::BandPass;
        parseFilter(kind, tokens);
        at = tokens.size();
    } else if (key == "tremolo") {
        voice.tremolo = parseLfo(key, tokens, 1.0);
        at = tokens.size();
    } else if (key == "vibrato") {
        voice.vibrato = parseLfo(key, tokens, 12.0);
        at = tokens.size();
    } else if (key == "partials") {
        parsePartials(tokens);
        at = tokens.size();
    } else if (key == "repeat") {
        parseRepeat(tokens);
        at = tokens.size();
    } else if (key == "vary") {
        parseVary(tokens);
        at = tokens.size();
    }
    expectEnd(tokens, at);
}

// Reads "800 -> 200 over 0.3" as from 800 to 200 in 0.3 s. A single value sets both ends, which
// makes it steady. It leaves at on the first token it does not know, so parseFilter can go on to
// look for "q".
Sweep RecipeParser::parseSweep(const std::string& key, const Tokens& tokens, std::size_t& at) {
    Sweep sweep;
    sweep.from = frequency(valueAfter(tokens, at++, key), key);
    sweep.to = sweep.from;
    if (at < tokens.size() && tokens[at] == "->") {
        ++at;
        sweep.to = frequency(valueAfter(tokens, at++, key + " ->"), key);
    }
    if (at < tokens.size() && lowered(tokens[at]) == "over") {
        // A time makes no sense for a pitch or cutoff that does not move, so it is refused instead
        // of being ignored.
        if (sweep.isSteady()) {
            fail("'over' needs a sweep: write '" + key + " FROM -> TO over TIME'");
        }
        ++at;
        sweep.over = time(tokens, at, "over", 0.001, kMaxSeconds);
    }
    return sweep;
}

void RecipeParser::parseNotes(const Tokens& tokens) {
    Voice& voice = recipe_.voices.back();
    if (tokens.size() < 2) {
        fail("notes needs at least one note, like C5:1");
    }
    for (std::size_t at = 1; at < tokens.size(); ++at) {
        const std::string_view token = tokens[at];
        const std::size_t colon = token.find(':');
        const std::string_view pitch = token.substr(0, colon);
        NoteEvent note;
        // Notes follow one another, and the position is kept in the parser so that a second
        // "notes" line carries on: "C5:1 E5:1/2" and then "G5" start at beats 0, 1 and 1.5.
        note.startBeat = nextBeat_;
        note.beats = colon == std::string_view::npos
                         ? 1.0
                         : beats(token.substr(colon + 1), "note " + quoted(token));
        const std::string pitchName = lowered(pitch);
        // A rest keeps its frequency list empty but still takes up its beats.
        if (pitchName != "-" && pitchName != "r" && pitchName != "rest") {
            std::size_t begin = 0;
            // The test includes the end so that an empty last name is seen: "C4+" leaves begin at
            // 3, equal to the size, and the empty name is refused. "C4+E4" ends with begin at 6,
            // past its size of 5.
            while (begin <= pitch.size()) {
                std::size_t plus = pitch.find('+', begin);
                if (plus == std::string_view::npos) {
                    plus = pitch.size();
                }
                const std::string_view name = pitch.substr(begin, plus - begin);
                const std::optional<double> hz = noteFrequency(name);
                if (!hz) {
                    fail("unknown note " + quoted(name) + " in " + quoted(token) +
                         " (write C5, F#4, Bb3; '-' for a rest; C4+E4+G4 for a chord)");
                }
                if (*hz < kLowestFrequency || *hz > kHighestFrequency) {
                    fail("note " + quoted(name) + " is out of range");
                }
                note.frequencies.push_back(*hz);
                if (note.frequencies.size() > 8) {
                    fail("a chord has at most 8 notes");
                }
                begin = plus + 1;
            }
        }
        nextBeat_ += note.beats;
        // Bounds both the beats and the number of notes over all "notes" lines of the voice; the
        // 4097th note is refused.
        if (nextBeat_ > 4096.0 || voice.notes.size() >= 4096) {
            fail("too many notes in voice " + quoted(voice.name));
        }
        voice.notes.push_back(std::move(note));
    }
}

void RecipeParser::parseEnvelope(const Tokens& tokens) {
    // Written into the voice's existing envelope, so parts that are not mentioned keep their
    // defaults.
    Envelope& envelope = recipe_.voices.back().envelope;
    if (tokens.size() < 3) {
        fail(
            "envelope needs settings, like 'envelope attack 0.01 decay 0.2 sustain 0.5 release "
            "0.3'");
    }
    // Local to this line, as the parts may come in any order but each just once. The "envelope"
    // key itself is already marked in voiceKeys_.
    std::map<std::string, int> seen;
    std::size_t at = 1;
    while (at < tokens.size()) {
        const std::string part = lowered(tokens[at++]);
        markSet(seen, "envelope " + part);
        if (part == "attack") {
            envelope.attack = time(tokens, at, "attack", 0.0, 30.0);
        } else if (part == "decay") {
            envelope.decay = time(tokens, at, "decay", 0.0, 30.0);
        } else if (part == "release") {
            envelope.release = time(tokens, at, "release", 0.0, 30.0);
        } else if (part == "sustain") {
            envelope.sustain = number(valueAfter(tokens, at++, part), "sustain (level)", 0.0, 1.0);
        } else if (part == "curve") {
            const std::string curve = lowered(valueAfter(tokens, at++, part));
            if (curve == "linear") {
                envelope.curve = Curve::Linear;
            } else if (curve == "exp") {
                envelope.curve = Curve::Exponential;
            } else {
                fail("curve is 'linear' or 'exp', not " + quoted(curve));
            }
        } else {
            fail("envelope has no " + quoted(part) + " (attack, decay, sustain, release, curve)");
        }
    }
}

void RecipeParser::parseFilter(FilterKind kind, const Tokens& tokens) {
    Voice& voice = recipe_.voices.back();
    if (voice.filters.size() >= 8) {
        fail("a voice has at most 8 filters");
    }
    // Taken from the line again so that error messages use the filter's own key.
    const std::string key = lowered(tokens[0]);
    FilterSpec filter;
    filter.kind = kind;
    std::size_t at = 1;
    filter.cutoff = parseSweep(key, tokens, at);
    // Looked for after the cutoff, so "q" has to be the last setting on the line.
    if (at < tokens.size() && lowered(tokens[at]) == "q") {
        if (kind != FilterKind::BandPass) {
            fail("only bandpass has a q");
        }
        ++at;
        filter.q = number(valueAfter(tokens, at++, "q"), "q", 0.5, 50.0);
    }
    expectEnd(tokens, at);
    // Added in the order written, which keeps the filters in the recipe's order.
    voice.filters.push_back(filter);
}

Lfo RecipeParser::parseLfo(const std::string& key, const Tokens& tokens, double maxDepth) {
    Lfo lfo;
    bool hasRate = false;
    bool hasDepth = false;
    std::size_t at = 1;
    while (at < tokens.size()) {
        const std::string part = lowered(tokens[at++]);
        // A second "rate" or "depth" fails this test and falls through to the error, so no
        // separate map of seen parts is needed.
        if (part == "rate" && !hasRate) {
            lfo.rate = number(valueAfter(tokens, at++, part), key + " rate (Hz)", 0.01, 100.0);
            hasRate = true;
        } else if (part == "depth" && !hasDepth) {
            lfo.depth = number(valueAfter(tokens, at++, part), key + " depth", 0.0, maxDepth);
            hasDepth = true;
        } else {
            fail(key + " takes 'rate HZ depth AMOUNT', not " + quoted(part));
        }
    }
    if (!hasRate || !hasDepth) {
        fail(key + " needs both rate and depth, like '" + key + " rate 5 depth 0.3'");
    }
    return lfo;
}

void RecipeParser::parsePartials(const Tokens& tokens) {
    Voice& voice = recipe_.voices.back();
    // Seventeen tokens are the key word and 16 entries.
    if (tokens.size() < 2 || tokens.size() > 17) {
        fail("partials needs 1 to 16 entries like 1 2:0.5 3:0.25:0.2 (ratio:gain:decay)");
    }
    for (std::size_t at = 1; at < tokens.size(); ++at) {
        const std::string_view token = tokens[at];
        Partial partial;
        std::size_t begin = 0;
        // For "3:0.25:0.2", 10 characters long, begin goes 0, 2, 7 and then 11, past the end. For
        // "2:" it reaches 2, equal to the size, so the empty gain is read and refused.
        for (int field = 0; field < 3 && begin <= token.size(); ++field) {
            std::size_t colon = token.find(':', begin);
            if (colon == std::string_view::npos) {
                colon = token.size();
            }
            const std::string_view text = token.substr(begin, colon - begin);
            if (field == 0) {
                partial.ratio = number(text, "partial ratio", 0.01, 64.0);
            } else if (field == 1) {
                partial.gain = number(text, "partial gain", 0.0, 8.0);
            } else {
                partial.decay = number(text, "partial decay", 0.001, 30.0);
            }
            begin = colon + 1;
        }
        // Something is left after three fields: "1:2:3:4" stops with begin at 6 of 7.
        if (begin <= token.size()) {
            fail("a partial is ratio[:gain[:decay]], not " + quoted(token));
        }
        voice.partials.push_back(partial);
    }
}

void RecipeParser::parseRepeat(const Tokens& tokens) {
    Voice& voice = recipe_.voices.back();
    const double count = number(valueAfter(tokens, 1, "repeat"), "repeat", 1.0, kMostRepeats);
    // number works in doubles, so 2.5 would pass the range check and be cut to 2 by the cast.
    if (count != std::floor(count)) {
        fail("repeat needs a whole number of times, not " + quoted(tokens[1]));
    }
    voice.repeatCount = static_cast<int>(count);
    std::size_t at = 2;
    if (at < tokens.size()) {
        if (lowered(tokens[at]) != "every") {
            fail("write 'repeat COUNT every TIME', not " + quoted(tokens[at]));
        }
        ++at;
        voice.repeatEvery = time(tokens, at, "every", 0.001, kMaxSeconds);
    }
    expectEnd(tokens, at);
}

void RecipeParser::parseVary(const Tokens& tokens) {
    Variation& vary = recipe_.voices.back().vary;
    if (tokens.size() < 3) {
        fail("vary needs settings, like 'vary pitch 1 gain 0.3 time 0.01'");
    }
    // Keeps the parts of this one line apart from the voice's keys, as in parseEnvelope.
    std::map<std::string, int> seen;
    std::size_t at = 1;
    while (at < tokens.size()) {
        const std::string part = lowered(tokens[at++]);
        markSet(seen, "vary " + part);
        if (part == "pitch") {
            vary.pitch =
                number(valueAfter(tokens, at++, part), "vary pitch (semitones)", 0.0, 12.0);
        } else if (part == "gain") {
            vary.gain = number(valueAfter(tokens, at++, part), "vary gain", 0.0, 1.0);
        } else if (part == "time") {
            vary.time = time(tokens, at, "vary time", 0.0, 1.0);
        } else {
            fail("vary has no " + quoted(part) + " (pitch, gain, time)");
        }
    }
}

// Checks what can be judged once all settings of a voice are known. It does nothing when no voice
// is open, so parseLine can call it before the first one too.
void RecipeParser::finishVoice() {
    if (!inVoice_) {
        return;
    }
    const int settingsEnd = line_;
    Voice& voice = recipe_.voices.back();
    // Faults found here belong to the voice as a whole, so they are reported on its "voice" line.
    // The real position is put back at the end; without that, the next voice would record the
    // wrong line.
    line_ = voice.line;
    const std::string name = "voice " + quoted(voice.name);
    const auto has = [this](const char* key) { return voiceKeys_.count(key) != 0; };
    if (isNoise(voice.wave)) {
        for (const char* key : {"freq", "notes", "partials", "vibrato", "duty"}) {
            // "notes" is not kept in voiceKeys_, so the note list is examined instead.
            if (has(key) || (std::string_view(key) == "notes" && !voice.notes.empty())) {
                fail(name + " is noise and has no pitch: drop '" + key +
                     "' and shape it with filters");
            }
        }
    } else {
        // A pitched voice needs exactly one source of pitch; these two tests refuse neither and
        // both.
        if (!voice.pitch && voice.notes.empty()) {
            fail(name + " needs 'freq' or 'notes'");
        }
        if (voice.pitch && !voice.notes.empty()) {
            fail(name + " has both 'freq' and 'notes'; give one");
        }
    }
    if (has("duty") && voice.wave != Wave::Square) {
        fail(name + ": 'duty' only applies to a square wave");
    }
    if (!voice.notes.empty()) {
        if (has("length")) {
            fail(name + ": notes set their own lengths; use 'legato' to shorten them");
        }
        const bool anySound =
            std::any_of(voice.notes.begin(), voice.notes.end(),
                        [](const NoteEvent& note) { return !note.frequencies.empty(); });
        // Rests have no frequencies, so a voice made of them alone would be silent.
        if (!anySound) {
            fail(name + " has only rests");
        }
    } else if (has("legato")) {
        fail(name + ": 'legato' only applies to notes");
    }
    if (voice.hitLength() <= 0.0) {
        fail(name + " has no length: give 'length' or an envelope decay");
    }
    // Checked per voice because the recipe's own duration can hide a long one: an explicit
    // "length" replaces the voices' ends there.
    if (voice.end(recipe_.tempo) > kMaxSeconds) {
        fail(name + " lasts " + formatNumber(voice.end(recipe_.tempo)) + " s, longer than " +
             formatNumber(kMaxSeconds) + " s");
    }
    inVoice_ = false;
    line_ = settingsEnd;
}

void RecipeParser::finishRecipe(int lastLine) {
    line_ = lastLine;
    if (recipe_.voices.empty()) {
        fail("the recipe has no voices; add one with 'voice NAME'");
    }
    double work = 0.0;
    for (const Voice& voice : recipe_.voices) {
        // Voices that each pass the length limit can still add up to too much work when they
        // overlap, so the total is limited as well.
        work += voice.synthesisSeconds(recipe_.tempo);
    }
    if (work > kMaxSynthesisSeconds) {
        fail("the recipe asks for " + formatNumber(work) + " s of voices in all; keep it under " +
             formatNumber(kMaxSynthesisSeconds) + " s (fewer repeats, notes or partials)");
    }
    // Measured last, since without an explicit length it depends on all the voices and on the
    // tempo.
    const double duration = recipe_.duration();
    if (duration <= 0.0 || duration > kMaxSeconds) {
        fail("the sound lasts " + formatNumber(duration) +
             " s; it must be more than 0 and at most " + formatNumber(kMaxSeconds) + " s");
    }
}

}  // namespace sfxgen
