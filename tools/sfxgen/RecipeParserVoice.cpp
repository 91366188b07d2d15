// The parser's reading of the settings of one voice.

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "sfxgen/NoteName.h"
#include "sfxgen/RecipeLimits.h"
#include "sfxgen/RecipeParser.h"
#include "sfxgen/RecipeText.h"

namespace sfxgen {

namespace {

constexpr int kMostRepeats = 1000;

// Keys are lower case because the name is lowered before the lookup. The error message in
// parseVoiceSetting lists the waves by hand, so a new wave has to be added there too.
const std::map<std::string, Wave, std::less<>> kWaves = {
    {"sine", Wave::Sine},        {"square", Wave::Square},    {"triangle", Wave::Triangle},
    {"saw", Wave::Saw},          {"white", Wave::WhiteNoise}, {"pink", Wave::PinkNoise},
    {"brown", Wave::BrownNoise},
};

// Settings that may appear several times in one voice, each adding to the last.
bool isRepeatableKey(std::string_view key) {
    return key == "notes" || key == "lowpass" || key == "highpass" || key == "bandpass";
}

}  // namespace

// Works on the last voice, so one must be open; parseLine sees to that. Short settings step `at`
// over the tokens they use, and expectEnd refuses what remains. Settings with their own method
// read the whole line there, and `at` is then set to the end to satisfy the same check.
void RecipeParser::parseVoiceSetting(const std::string& key, const Tokens& tokens) {
    // Repeatable keys never enter voiceKeys_, so finishVoice cannot ask has() about them.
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
        // The last argument is the greatest depth allowed: 1 for tremolo, 12 for vibrato.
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
// Each token is PITCH[:BEATS], where the pitch is a note, a chord joined by '+' or a rest. Notes
// are laid end to end through nextBeat_, which lives on between lines, so a second 'notes' line
// continues the tune. For example 'C5:1 -:1/2 E5' starts its notes at beats 0, 1 and 1.5 and
// leaves nextBeat_ at 2.5.
void RecipeParser::parseNotes(const Tokens& tokens) {
    Voice& voice = recipe_.voices.back();
    if (tokens.size() < 2) {
        fail("notes needs at least one note, like C5:1");
    }
    for (std::size_t at = 1; at < tokens.size(); ++at) {
        const std::string_view token = tokens[at];
        const std::size_t colon = token.find(':');
        // Without a colon, find returns npos and substr yields the whole token; the note then
        // lasts one beat.
        const std::string_view pitch = token.substr(0, colon);
        NoteEvent note;
        note.startBeat = nextBeat_;
        note.beats = colon == std::string_view::npos
                         ? 1.0
                         : beats(token.substr(colon + 1), "note " + quoted(token));
        const std::string pitchName = lowered(pitch);
        // A rest keeps its frequencies empty but still moves nextBeat_ on, which makes the gap.
        if (pitchName != "-" && pitchName != "r" && pitchName != "rest") {
            std::size_t begin = 0;
            // The test is <= so that a trailing '+' is noticed: "C4+" leaves begin at 3, equal to
            // the size, and the empty name after the plus is looked up as well. After the last
            // name begin is size + 1, which ends the loop.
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
        // The beat total already includes this note, while the count does not yet: a voice may end
        // exactly on beat 4096 and hold 4096 notes.
        if (nextBeat_ > 4096.0 || voice.notes.size() >= 4096) {
            fail("too many notes in voice " + quoted(voice.name));
        }
        voice.notes.push_back(std::move(note));
    }
}

// Reads name and value pairs in any order. Parts that are not named keep the values they have in
// Envelope.
void RecipeParser::parseEnvelope(const Tokens& tokens) {
    Envelope& envelope = recipe_.voices.back().envelope;
    if (tokens.size() < 3) {
        fail(
            "envelope needs settings, like 'envelope attack 0.01 decay 0.2 sustain 0.5 release "
            "0.3'");
    }
    std::map<std::string, int> seen;
    std::size_t at = 1;
    while (at < tokens.size()) {
        const std::string part = lowered(tokens[at++]);
        // Catches a part given twice on this line; a second 'envelope' line is already stopped by
        // voiceKeys_. The prefix makes the message say 'envelope attack' rather than 'attack'.
        markSet(seen, "envelope " + part);
        if (part == "attack") {
            // time() may use two tokens, as in 'attack 2 beats', so it advances `at` itself.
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

// Each call adds one filter in the order written, and the limit of 8 counts the three kinds
// together.
void RecipeParser::parseFilter(FilterKind kind, const Tokens& tokens) {
    Voice& voice = recipe_.voices.back();
    if (voice.filters.size() >= 8) {
        fail("a voice has at most 8 filters");
    }
    const std::string key = lowered(tokens[0]);
    FilterSpec filter;
    filter.kind = kind;
    std::size_t at = 1;
    filter.cutoff = parseSweep(key, tokens, at);
    if (at < tokens.size() && lowered(tokens[at]) == "q") {
        if (kind != FilterKind::BandPass) {
            fail("only bandpass has a q");
        }
        ++at;
        filter.q = number(valueAfter(tokens, at++, "q"), "q", 0.5, 50.0);
    }
    // Leftover tokens must be caught here, since the caller marks the whole line as used.
    expectEnd(tokens, at);
    voice.filters.push_back(filter);
}

// Rate and depth may come in either order but both are required. A repeated name finds its flag
// already set and falls through to the error branch.
Lfo RecipeParser::parseLfo(const std::string& key, const Tokens& tokens, double maxDepth) {
    Lfo lfo;
    bool hasRate = false;
    bool hasDepth = false;
    std::size_t at = 1;
    while (at < tokens.size()) {
        const std::string part = lowered(tokens[at++]);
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
    // The count includes the key itself, so 17 tokens are 16 partials.
    if (tokens.size() < 2 || tokens.size() > 17) {
        fail("partials needs 1 to 16 entries like 1 2:0.5 3:0.25:0.2 (ratio:gain:decay)");
    }
    for (std::size_t at = 1; at < tokens.size(); ++at) {
        const std::string_view token = tokens[at];
        Partial partial;
        std::size_t begin = 0;
        // Reads up to three fields split at colons: "3:0.25:0.2" gives ratio 3, gain 0.25 and
        // decay 0.2, while "2:0.5" leaves the decay at its default. An empty field, as in "3:",
        // reaches number() and fails there.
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
        // The last field sets begin to size + 1, so a smaller value means text remains after the
        // third. "1:1:1" has size 5 and ends with begin at 6; "1:1:1:1" has size 7 and stops at 6,
        // so it fails.
        if (begin <= token.size()) {
            fail("a partial is ratio[:gain[:decay]], not " + quoted(token));
        }
        voice.partials.push_back(partial);
    }
}

void RecipeParser::parseRepeat(const Tokens& tokens) {
    Voice& voice = recipe_.voices.back();
    // Read as a double so that range faults get the usual message. "3.0" is accepted and "2.5" is
    // refused below, so the cast to int loses nothing.
    const double count = number(valueAfter(tokens, 1, "repeat"), "repeat", 1.0, kMostRepeats);
    if (count != std::floor(count)) {
        fail("repeat needs a whole number of times, not " + quoted(tokens[1]));
    }
    voice.repeatCount = static_cast<int>(count);
    std::size_t at = 2;
    // 'every' is optional; without it repeatEvery keeps its default.
    if (at < tokens.size()) {
        if (lowered(tokens[at]) != "every") {
            fail("write 'repeat COUNT every TIME', not " + quoted(tokens[at]));
        }
        ++at;
        voice.repeatEvery = time(tokens, at, "every", 0.001, kMaxSeconds);
    }
    expectEnd(tokens, at);
}

// Works like parseEnvelope: pairs in any order, each at most once, with defaults for the rest.
// 'time' also takes units, so "10ms" is 0.01 s.
void RecipeParser::parseVary(const Tokens& tokens) {
    Variation& vary = recipe_.voices.back().vary;
    if (tokens.size() < 3) {
        fail("vary needs settings, like 'vary pitch 1 gain 0.3 time 0.01'");
    }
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
}  // namespace sfxgen
