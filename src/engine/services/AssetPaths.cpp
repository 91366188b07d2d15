#include "engine/services/AssetPaths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

namespace cake {

namespace fs = std::filesystem;

bool AssetPaths::isSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    if (name.find("//") != std::string::npos) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '/';
    });
}

namespace {
std::optional<fs::path> firstExisting(std::initializer_list<fs::path> candidates) {
    std::error_code ec;
    for (auto& p : candidates)
        if (fs::is_regular_file(p, ec)) return p;
    return std::nullopt;
}
}  // namespace

std::optional<fs::path> AssetPaths::image(const std::string& name) const {
    if (!isSafeName(name)) return std::nullopt;
    return firstExisting({assets_ / "art" / (name + ".svg"), assets_ / "art" / (name + ".png")});
}

std::optional<fs::path> AssetPaths::sound(const std::string& name) const {
    if (!isSafeName(name)) return std::nullopt;
    return firstExisting(
        {assets_ / "sounds" / (name + ".wav"), assets_ / "sounds" / (name + ".ogg"),
         generated_ / "sounds" / (name + ".wav"), generated_ / "sounds" / (name + ".ogg")});
}

#ifndef CAKEDAY_DATA_FROM_BIN
#define CAKEDAY_DATA_FROM_BIN "../share/cakeday"
#endif

AssetPaths AssetPaths::locate(const fs::path& executable) {
    std::error_code ec;
    // A designer (or a test) can point the game at another copy of the assets.
    if (const char* dir = std::getenv("CAKEDAY_ASSETS"); dir && *dir)
        return {fs::path(dir), fs::path(dir).parent_path() / "generated"};
    // A build folder or a copied game carries its folders beside the binary; an installed game
    // keeps them in its data folder, found the same way from wherever it was installed.
    fs::path dir = executable.has_parent_path() ? executable.parent_path() : fs::current_path(ec);
    for (const fs::path& base : {dir, (dir / CAKEDAY_DATA_FROM_BIN).lexically_normal()})
        if (fs::is_directory(base / "assets" / "scenes", ec))
            return {base / "assets", base / "generated"};
    // Nowhere: the messages that follow name the place looked in first.
    return {dir / "assets", dir / "generated"};
}

}  // namespace cake
