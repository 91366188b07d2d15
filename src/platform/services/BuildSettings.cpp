/*
 * Reads the publisher's JSON settings over the built-in defaults and refuses the whole file at the
 * first problem, with an exception naming the file and usually the key. Unknown keys are refused
 * first, then types are checked as values are copied, and the contents are checked last, so
 * defaults left in place pass through the same checks.
 */
#include "platform/services/BuildSettings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace cake {

bool BuildSettings::isValidPackageId(const std::string& id) {
    // isalnum needs a non-negative value, hence unsigned char: a plain char may be negative for
    // bytes above 127.
    return !id.empty() && id.size() <= 255 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_';
    });
}

namespace {
// Account names on a store page: the same safe characters, plus the '+' and '-' stores use.
bool isValidAccount(const std::string& id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == '+' || c == '-';
    });
}
}  // namespace

BuildSettings BuildSettings::load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    // With exceptions off, bad JSON comes back as a discarded value, so it gets the same error as
    // a non-object.
    auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        throw std::runtime_error(file.string() + ": not a JSON object");
    BuildSettings s;
    auto text = [&](const char* key, std::string& out) {
        // A missing key keeps its default; a present null is not a string and throws.
        if (!doc.contains(key)) return;
        if (!doc[key].is_string()) throw std::runtime_error(file.string() + ": /" + key + ": expected a string");
        out = doc[key].get<std::string>();
    };
    for (auto& [key, v] : doc.items()) {
        static const char* known[] = {"packageId", "storeWeb",  "developerId", "privacyPolicy",
                                      "moreGames", "parentalGate", "note"};
        // A misspelt key would otherwise leave its default in force unnoticed. "note" is accepted
        // but not read.
        if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return key == k; }))
            throw std::runtime_error(file.string() + ": /" + key + ": unknown key");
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
    if (s.storeWeb.find_first_of("?#") != std::string::npos || s.storeWeb.find("://") == std::string::npos)
        throw std::runtime_error(file.string() + ": /storeWeb: a scheme and host, like https://store.example.org");
    if (!isValidAccount(s.developerId))
        throw std::runtime_error(file.string() + ": /developerId: only letters, digits and . _ + -");
    return s;
}

}  // namespace cake
