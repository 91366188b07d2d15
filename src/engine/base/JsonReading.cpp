/*
 * Parses JSON under a nesting limit and describes what went wrong for error messages. parseJson
 * sends the parser's events through LimitedSax, which counts depth and hands them on to nlohmann's
 * tree builder; a refused event ends the parse. A syntax fault brings its own position, while the
 * place of too deep nesting is found by a second pass over the text. The other functions turn a
 * byte offset into a line and column and shorten values for display.
 */
#include "engine/base/JsonReading.h"

#include <string_view>

namespace cake {

using nlohmann::json;

namespace {

// nlohmann's own tree builder, with a depth count in front and the place of the first fault kept.
class LimitedSax {
  public:
    LimitedSax(json& doc, int mostDepth) : dom_(doc, false), mostDepth_(mostDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        return dom_.number_float(v, s);
    }
    bool string(json::string_t& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool key(json::string_t& v) { return dom_.key(v); }
    // The depth is tested first, so the builder never receives a level past the limit.
    bool start_object(std::size_t n) { return deeper() && dom_.start_object(n); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return deeper() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& e) {
        // Only the first fault is kept; returning false ends the parse.
        if (!fault_) {
            std::string msg = e.what();
            // nlohmann's messages start with their own prefix and repeat the token; keep the words.
            if (auto p = msg.find("; last read"); p != std::string::npos) msg = msg.substr(p + 2);
            if (auto p = msg.find("] ");
                msg.rfind("[json.exception", 0) == 0 && p != std::string::npos)
                msg = msg.substr(p + 2);
            // The parser counts the characters read, so position 5 means byte offset 4. Zero stays
            // zero, as subtracting from it would wrap round.
            fault_ =
                JsonFault{position == 0 ? 0 : position - 1, "invalid JSON: " + excerpt(msg, 160)};
        }
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    const std::optional<JsonFault>& fault() const { return fault_; }

  private:
    bool deeper() {
        // With a limit of 2, the third bracket of "[[[" is refused. The count is not wound back,
        // since the parse ends there.
        if (++depth_ <= mostDepth_) return true;
        tooDeep_ = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    int mostDepth_;
    int depth_ = 0;
    bool tooDeep_ = false;
    std::optional<JsonFault> fault_;
};

// The byte where nesting first goes past `mostDepth`, found by a flat scan of the text.
std::size_t whereTooDeep(const std::string& text, int mostDepth) {
    // The start events carry no position, hence this walk. With a limit of 1, "[[" gives offset 1.
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Brackets inside strings are text and must not count.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > mostDepth) return i;
        } else if (c == ']' || c == '}') {
            // This cannot drop below zero before the place sought, because the parser has already
            // accepted everything up to it.
            --depth;
        }
    }
    return text.size();
}

}  // namespace

std::optional<JsonFault> parseJson(const std::string& text, json& doc, int mostDepth) {
    // Built apart from `doc`, so a failed parse leaves the caller's document as it was.
    json parsed;
    LimitedSax sax(parsed, mostDepth);
    bool ok = json::sax_parse(text, &sax);
    // Tested before the general failure: a depth stop records no fault, and would otherwise be
    // reported as plain "invalid JSON" at byte 0.
    if (sax.tooDeep())
        return JsonFault{whereTooDeep(text, mostDepth),
                         "nested deeper than " + std::to_string(mostDepth) + " levels"};
    if (!ok || sax.fault()) return sax.fault().value_or(JsonFault{0, "invalid JSON"});
    doc = std::move(parsed);
    return std::nullopt;
}

std::string lineAndColumn(const std::string& text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

std::string excerpt(const std::string& s, std::size_t most) {
    // `most` counts bytes, and the ellipsis comes on top of it. Cutting "aé" at 2 would split the
    // two-byte é, so the cut moves back to 1 and gives "a…".
    if (s.size() <= most) return s;
    // Cut on a character boundary: never in the middle of a UTF-8 sequence.
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return s.substr(0, cut) + "…";
}

// Lists and objects are described by kind, so a large one cannot flood a message. Strings are
// shortened before they are quoted, and invalid UTF-8 in them is replaced, where the default
// strict handling would throw.
std::string excerpt(const json& v) {
    if (v.is_array()) {
        auto n = v.size();
        return n == 0 ? "an empty list"
                      : "a list of " + std::to_string(n) + (n == 1 ? " item" : " items");
    }
    if (v.is_object()) return v.empty() ? "an empty object" : "an object";
    // Written as JSON, so that a line break or a control character in the file stays on one line.
    if (v.is_string())
        return json(excerpt(v.get_ref<const std::string&>()))
            .dump(-1, ' ', false, json::error_handler_t::replace);
    if (v.is_binary()) return "binary data";
    return v.dump();
}

}  // namespace cake
