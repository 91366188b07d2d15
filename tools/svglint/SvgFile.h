#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "svglint/SvgDocument.h"

namespace svglint {

// One picture to lint: its text and what the reader made of it.
struct SvgFile {
    std::string name;  // how messages name it
    std::filesystem::path path;
    std::string source;
    SvgDocument document;

    static SvgFile fromText(std::string name, std::filesystem::path path, std::string source);
    // Empty when the file cannot be read.
    static std::optional<SvgFile> load(const std::filesystem::path& path, std::string name);
};

}  // namespace svglint
