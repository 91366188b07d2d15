/*
 * Turns a web page's query into command-line arguments, letting through only a fixed set of keys.
 * arguments() splits the query first and has decode() undo the escapes of key and value
 * afterwards, so an escaped & or = stays part of the text. For example, ?seed=7&trace becomes
 * --seed, 7, --trace and kTraceOut.
 */
#include "frontends/web/PageQuery.h"

namespace cake {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// On false, out may hold part of the text and must not be used.
bool PageQuery::decode(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else {
            // Both digits must be there: %2F gives 2 * 16 + 15 = 47, a slash, while a closing %2
            // is refused.
            int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            int low = high >= 0 ? hexValue(text[i + 2]) : -1;
            if (low < 0) return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    // No argument of a real command line holds a NUL: a value with one names nothing.
    return out.find('\0') == std::string::npos;
}

std::vector<std::string> PageQuery::arguments(std::string_view query) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    // A fragment is the page's own, never part of its query.
    if (auto hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);
    std::vector<std::string> args;
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view part = query.substr(0, amp);
        // The query moves on before decoding, so a pair skipped by continue is not met again.
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        size_t eq = part.find('=');
        std::string key, value;
        if (!decode(part.substr(0, eq), key)) continue;
        // rounds= has a value, the empty one; rounds alone has none and is dropped below.
        bool hasValue = eq != std::string_view::npos;
        if (hasValue && !decode(part.substr(eq + 1), value)) continue;
        if (key == "autoplay") {
            args.push_back("--autoplay");
        } else if (key == "trace") {
            args.push_back("--trace");
            args.push_back(kTraceOut);
        } else if ((key == "rounds" || key == "seed" || key == "scene") && hasValue) {
            args.push_back("--" + key);
            args.push_back(value);
        }
    }
    return args;
}

}  // namespace cake
