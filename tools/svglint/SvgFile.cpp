/*
 * Builds an SvgFile from disk or from memory, with load() ending in fromText() so that both parse
 * alike. Malformed XML still yields a file, with document.error set.
 */
#include "svglint/SvgFile.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "svglint/SvgReader.h"

namespace svglint {

SvgFile SvgFile::fromText(std::string name, std::filesystem::path path, std::string source) {
    SvgFile file{std::move(name), std::move(path), std::move(source), {}};
    // Reads file.source because the parameter has been moved from.
    file.document = readSvg(file.source);
    return file;
}

std::optional<SvgFile> SvgFile::load(const std::filesystem::path& path, std::string name) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a failed open; an empty file still reaches the parser.
    if (!in) {
        return std::nullopt;
    }
    return fromText(std::move(name), path, text.str());
}

}  // namespace svglint
