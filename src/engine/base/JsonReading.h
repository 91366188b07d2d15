#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace cake {

// Every JSON file the game reads from outside (scene files, the catalogue, the build settings,
// stored settings, input scripts) goes through here, so that no file can make the game recurse
// without bound or print a message the size of the file.

// How deep arrays and objects may nest. Scene objects nest two levels per child ("children",
// then the object), so this leaves room for some 45 levels of objects.
constexpr int kMostJsonDepth = 96;

struct JsonFault {
    std::size_t byte = 0;  // where in the text the fault lies
    std::string message;   // "invalid JSON: ..." or "nested deeper than ... levels"
};

// Parses `text` into `doc`; returns what is wrong instead of throwing. Nesting deeper than
// `mostDepth` is refused before it is built.
std::optional<JsonFault> parseJson(const std::string& text, nlohmann::json& doc,
                                   int mostDepth = kMostJsonDepth);

// "line 3, column 14" of a byte offset in `text`.
std::string lineAndColumn(const std::string& text, std::size_t byte);

// A short description of a value for an error message: scalars as written (long strings cut),
// lists and objects by their size, never their whole content.
std::string excerpt(const nlohmann::json& v);
// A string from a file cut to a readable length for a message.
std::string excerpt(const std::string& s, std::size_t most = 60);

}  // namespace cake
