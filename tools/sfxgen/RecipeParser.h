#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sfxgen/Recipe.h"

namespace sfxgen {

// Reads the line-based recipe text (see assets/sounds/README.md). Any fault throws a
// RecipeError naming the line; a recipe that parses is complete and in range, so the
// synthesiser never has to second-guess it.
class RecipeParser {
  public:
    // `source` names the recipe in error messages, usually its file name.
    explicit RecipeParser(std::string source);

    Recipe parse(std::string_view text);

  private:
    using Tokens = std::vector<std::string_view>;

    void parseLine(const Tokens& tokens);
    void parseSoundSetting(const std::string& key, const Tokens& tokens);
    void parseVoiceSetting(const std::string& key, const Tokens& tokens);
    void startVoice(const Tokens& tokens);
    void finishVoice();
    void finishRecipe(int lastLine);
    void markSet(std::map<std::string, int>& seen, const std::string& key);

    void parseNotes(const Tokens& tokens);
    void parseEnvelope(const Tokens& tokens);
    void parseFilter(FilterKind kind, const Tokens& tokens);
    void parsePartials(const Tokens& tokens);
    void parseRepeat(const Tokens& tokens);
    void parseVary(const Tokens& tokens);
    Lfo parseLfo(const std::string& key, const Tokens& tokens, double maxDepth);
    Sweep parseSweep(const std::string& key, const Tokens& tokens, std::size_t& at);

    double number(std::string_view token, std::string_view what, double low, double high) const;
    double frequency(std::string_view token, std::string_view what) const;
    // A time in seconds written as "0.3", "0.3s", "300ms" or "4 beats"; advances `at`.
    double time(const Tokens& tokens, std::size_t& at, std::string_view what, double low,
                double high);
    double beats(std::string_view token, std::string_view what) const;
    std::string_view valueAfter(const Tokens& tokens, std::size_t index,
                                std::string_view what) const;
    void expectEnd(const Tokens& tokens, std::size_t at) const;
    [[noreturn]] void fail(const std::string& message) const;

    std::string source_;
    int line_ = 0;
    Recipe recipe_;
    bool inVoice_ = false;
    double nextBeat_ = 0.0;
    int beatsFirstUsed_ = 0;
    std::map<std::string, int> soundKeys_;
    std::map<std::string, int> voiceKeys_;
};

}  // namespace sfxgen
