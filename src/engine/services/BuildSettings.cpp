/*
 * Turns a JSON file into a checked BuildSettings or throws. load() refuses unknown keys, copies
 * the values that are present over the struct's defaults, and only then checks the result, so the
 * defaults pass through the same checks. The struct is returned after the last check, so a caller
 * never gets one that is partly filled.
 */
#include "engine/services/BuildSettings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "engine/base/JsonReading.h"

namespace cake {

bool BuildSettings::isValidPackageId(const std::string& id) {
    // The lambda takes unsigned char because std::isalnum is undefined for the negative values a
    // plain char can hold.
    return !id.empty() && id.size() <= 255 &&
           std::all_of(id.begin(), id.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_'; });
}

namespace {
// Account names on a store page: the same safe characters, plus the '+' and '-' stores use.
bool isValidAccount(const std::string& id) {
    // developerAddress() appends the account unescaped, so characters like '&' or '#' must not get
    // through.
    return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == '+' || c == '-';
    });
}
// An address a grown-up is sent to: http or https, a host, and nothing that could change what it
// means.
bool isWebAddress(const std::string& url) {
    std::string_view rest = url;
    if (rest.starts_with("https://"))
        rest.remove_prefix(8);
    else if (rest.starts_with("http://"))
        rest.remove_prefix(7);
    else
        return false;
    auto host = rest.substr(0, rest.find('/'));
    if (host.empty() || host.find('@') != std::string_view::npos) return false;
    return std::all_of(url.begin(), url.end(), [](unsigned char c) { return c > ' ' && c < 0x7f; });
}
}  // namespace

BuildSettings BuildSettings::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    std::ostringstream buf;
    buf << in.rdbuf();
    nlohmann::json doc;
    if (auto fault = parseJson(buf.str(), doc))
        throw std::runtime_error(file.string() + ": " + lineAndColumn(buf.str(), fault->byte) +
                                 ": " + fault->message);
    if (!doc.is_object()) throw std::runtime_error(file.string() + ": not a JSON object");
    BuildSettings s;
    auto text = [&](const char* key, std::string& out) {
        // An absent key keeps its default. Returning first also matters because operator[] on a
        // non-const json would insert a null.
        if (!doc.contains(key)) return;
        if (!doc[key].is_string())
            throw std::runtime_error(file.string() + ": /" + key + ": expected a string");
        out = doc[key].get<std::string>();
    };
    // A misspelt key such as "storeweb" stops the load instead of silently leaving the default in
    // use.
    for (auto& item : doc.items()) {
        // "note" is accepted but never read, which leaves room for a remark in the file.
        static const char* known[] = {"packageId", "storeWeb",     "developerId", "privacyPolicy",
                                      "moreGames", "parentalGate", "note"};
        const std::string& key = item.key();
        if (std::none_of(std::begin(known), std::end(known),
                         [&key](const char* k) { return key == k; }))
            throw std::runtime_error(file.string() + ": /" + excerpt(key) + ": unknown key");
    }
    text("packageId", s.packageId);
    text("storeWeb", s.storeWeb);
    text("developerId", s.developerId);
    text("privacyPolicy", s.privacyPolicy);
    text("moreGames", s.moreGames);
    if (doc.contains("parentalGate")) {
        if (!doc["parentalGate"].is_boolean())
            throw std::runtime_error(file.string() + ": /parentalGate: expected true or false");
        s.parentalGate = doc["parentalGate"].get<bool>();
    }
    if (!isValidPackageId(s.packageId))
        throw std::runtime_error(file.string() +
                                 ": /packageId: only letters, digits, dots and underscores");
    while (!s.storeWeb.empty() && s.storeWeb.back() == '/') s.storeWeb.pop_back();
    if (s.storeWeb.find_first_of("?#") != std::string::npos || !isWebAddress(s.storeWeb))
        throw std::runtime_error(file.string() +
                                 ": /storeWeb: a scheme and host, like https://store.example.org");
    if (!isWebAddress(s.privacyPolicy))
        throw std::runtime_error(file.string() +
                                 ": /privacyPolicy: an http or https address with a host");
    if (!isWebAddress(s.moreGames))
        throw std::runtime_error(file.string() +
                                 ": /moreGames: an http or https address with a host");
    if (!isValidAccount(s.developerId))
        throw std::runtime_error(file.string() +
                                 ": /developerId: only letters, digits and . _ + -");
    return s;
}

}  // namespace cake
