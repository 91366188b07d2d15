/*
 * Turns recipe text into a Recipe, one line at a time: a line is split into tokens, its first word
 * picks the setting, and the values go into recipe_ or its last voice. The members hold the state
 * between lines: line_ is the line blamed for a fault, inVoice_ says which settings are allowed,
 * and the two key maps catch duplicates. Rules that span several settings of a voice wait until
 * the next 'voice' line or the end of the text, and those on the whole sound come last. The first
 * fault throws and ends the parse.
 */
#include "sfxgen/RecipeParser.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "sfxgen/RecipeError.h"
#include "sfxgen/RecipeText.h"

namespace sfxgen {

namespace {

// Seconds of single voices the synthesiser may have to run for one recipe (every hit and
// every partial counted). Our real recipes need well under 200.
constexpr double kMaxSynthesisSeconds = 2000.0;

// Leaves out 'length', which parseLine handles before it asks, because that word is also a voice
// setting.
bool isSoundKey(std::string_view key) {
    return key == "tempo" || key == "loop" || key == "peak" || key == "fade" || key == "seed";
}

bool isVoiceKey(std::string_view key) {
    static const char* const kKeys[] = {
        "wave",    "duty",     "freq",     "notes",   "legato",  "start",    "gain",   "envelope",
        "lowpass", "highpass", "bandpass", "tremolo", "vibrato", "partials", "repeat", "vary"};
    return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys);
}

}  // namespace

RecipeParser::RecipeParser(std::string source) : source_(std::move(source)) {}

// Resets what an earlier call may have left, so one parser can read several recipes, even after a
// parse that threw. nextBeat_ is missing here because startVoice resets it.
Recipe RecipeParser::parse(std::string_view text) {
    recipe_ = Recipe{};
    inVoice_ = false;
    // Zero means no beats seen yet; real line numbers start at 1.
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
        // Counted before the line is examined, so blank and comment lines keep later numbers
        // right.
        ++line_;
        const Tokens tokens = tokenize(text.substr(at, end - at));
        if (!tokens.empty()) {
            parseLine(tokens);
        }
        at = end + 1;
    }
    // No further 'voice' line follows the last voice, so it is checked here, before the totals are
    // taken.
    finishVoice();
    finishRecipe(std::max(line_, 1));
    return std::move(recipe_);
}

// Blames whatever line_ holds at that moment, so code that wants another line named must change
// line_ first.
void RecipeParser::fail(const std::string& message) const {
    throw RecipeError(source_, line_, message);
}

void RecipeParser::parseLine(const Tokens& tokens) {
    const std::string key = lowered(tokens[0]);
    if (key == "voice") {
        // The open voice must be checked first: startVoice adds a new last voice and clears
        // voiceKeys_, which the check reads.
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

void RecipeParser::markSet(std::map<std::string, int>& seen, const std::string& key) {
    // emplace leaves an existing entry alone, so on a duplicate the message names the line that
    // set the key first.
    const auto [where, inserted] = seen.emplace(key, line_);
    if (!inserted) {
        fail(quoted(key) + " is already set on line " + std::to_string(where->second));
    }
}
void RecipeParser::parseSoundSetting(const std::string& key, const Tokens& tokens) {
    markSet(soundKeys_, key);
    std::size_t at = 1;
    if (key == "tempo") {
        // time() converts beats to seconds as it reads them, so a later tempo would leave 'length
        // 4 beats' at the old one.
        if (beatsFirstUsed_ != 0) {
            fail("'tempo' must come before anything measured in beats (line " +
                 std::to_string(beatsFirstUsed_) + ")");
        }
        recipe_.tempo = number(valueAfter(tokens, at++, key), key, 20.0, 1000.0);
    } else if (key == "length") {
        recipe_.length = time(tokens, at, key, 0.01, kMaxSeconds);
    } else if (key == "loop") {
        // A bare 'loop' means yes; `at` then stays at 1, which expectEnd accepts.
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
        // An unsigned from_chars takes no minus sign and reports overflow, and the stop check
        // refuses trailing characters as in "12x".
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
    voice.line = line_;
    // The name is one token, copied because tokens only view the caller's text. A nameless first
    // voice becomes "voice 1".
    voice.name = tokens.size() > 1 ? std::string(tokens[1])
                                   : "voice " + std::to_string(recipe_.voices.size() + 1);
    expectEnd(tokens, 2);
    recipe_.voices.push_back(std::move(voice));
    inVoice_ = true;
    nextBeat_ = 0.0;
    voiceKeys_.clear();
}
// Checks the rules that tie a voice's settings together. They wait until the voice is complete
// because its settings may come in any order. Does nothing when no voice is open.
void RecipeParser::finishVoice() {
    if (!inVoice_) {
        return;
    }
    // Faults found here belong to the 'voice' line, so line_ is moved there for the checks. It has
    // to be put back at the end, or startVoice and the count in parse would go on from the wrong
    // line.
    const int settingsEnd = line_;
    Voice& voice = recipe_.voices.back();
    line_ = voice.line;
    const std::string name = "voice " + quoted(voice.name);
    const auto has = [this](const char* key) { return voiceKeys_.count(key) != 0; };
    if (isNoise(voice.wave)) {
        for (const char* key : {"freq", "notes", "partials", "vibrato", "duty"}) {
            // 'notes' may be repeated and so is never recorded in voiceKeys_; only the list itself
            // shows that it was used.
            if (has(key) || (std::string_view(key) == "notes" && !voice.notes.empty())) {
                fail(name + " is noise and has no pitch: drop '" + key +
                     "' and shape it with filters");
            }
        }
    } else {
        if (!voice.pitch && voice.notes.empty()) {
            fail(name + " needs 'freq' or 'notes'");
        }
        if (voice.pitch && !voice.notes.empty()) {
            fail(name + " has both 'freq' and 'notes'; give one");
        }
    }
    // Noise with a duty has already failed above, so this catches sine, triangle and saw.
    if (has("duty") && voice.wave != Wave::Square) {
        fail(name + ": 'duty' only applies to a square wave");
    }
    if (!voice.notes.empty()) {
        if (has("length")) {
            fail(name + ": notes set their own lengths; use 'legato' to shorten them");
        }
        // A rest is a note without frequencies, so a voice of rests passes the earlier test for
        // notes but would be silent.
        const bool anySound =
            std::any_of(voice.notes.begin(), voice.notes.end(),
                        [](const NoteEvent& note) { return !note.frequencies.empty(); });
        if (!anySound) {
            fail(name + " has only rests");
        }
    } else if (has("legato")) {
        fail(name + ": 'legato' only applies to notes");
    }
    if (voice.hitLength() <= 0.0) {
        fail(name + " has no length: give 'length' or an envelope decay");
    }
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
    // The length of the sound does not bound the work, since hits may overlap: 200 one-second hits
    // of 16 partials, 0.25 s apart, last about 51 s but need 3200 s of synthesis.
    double work = 0.0;
    for (const Voice& voice : recipe_.voices) {
        work += voice.synthesisSeconds(recipe_.tempo);
    }
    if (work > kMaxSynthesisSeconds) {
        fail("the recipe asks for " + formatNumber(work) + " s of voices in all; keep it under " +
             formatNumber(kMaxSynthesisSeconds) + " s (fewer repeats, notes or partials)");
    }
    const double duration = recipe_.duration();
    if (duration <= 0.0 || duration > kMaxSeconds) {
        fail("the sound lasts " + formatNumber(duration) +
             " s; it must be more than 0 and at most " + formatNumber(kMaxSeconds) + " s");
    }
}

}  // namespace sfxgen
