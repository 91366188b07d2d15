/*
 * Finds the SVG files under the art folder and loads them once, on the first call to artFiles;
 * later calls get the same sorted list by reference.
 */
#include "art/ArtFiles.h"

#include <algorithm>
#include <system_error>

#ifndef CAKEDAY_ASSET_DIR
#error "CAKEDAY_ASSET_DIR must name the assets/ folder"
#endif

namespace cake::test {

namespace fs = std::filesystem;

fs::path artDir() {
    return fs::path(CAKEDAY_ASSET_DIR) / "art";
}

const std::vector<svglint::SvgFile>& artFiles() {
    static const std::vector<svglint::SvgFile> files = [] {
        std::vector<svglint::SvgFile> found;
        // With an error code, a missing folder gives an empty list here instead of an exception.
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(artDir(), ec)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".svg") {
                continue;
            }
            std::string name = fs::relative(entry.path(), artDir()).generic_string();
            // A picture that cannot be read is kept, empty, so the rules fail on it.
            auto file = svglint::SvgFile::load(entry.path(), name);
            found.push_back(file ? std::move(*file)
                                 : svglint::SvgFile::fromText(name, entry.path(), ""));
        }
        // Directory order is not specified, so sorting by relative path keeps the list the same
        // between runs.
        std::sort(
            found.begin(), found.end(),
            [](const svglint::SvgFile& a, const svglint::SvgFile& b) { return a.name < b.name; });
        return found;
    }();
    return files;
}

}  // namespace cake::test
