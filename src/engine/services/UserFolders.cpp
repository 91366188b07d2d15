/*
 * Finds the user's data and cache folders from the environment: base() tries the named variable,
 * then a folder under HOME, and only builds the path, without looking whether it exists.
 */
#include "engine/services/UserFolders.h"

#include <cstdlib>

namespace cake {

namespace fs = std::filesystem;

std::optional<fs::path> UserFolders::base(const char* variable, const fs::path& underHome) {
    if (const char* set = std::getenv(variable); set && fs::path(set).is_absolute())
        return fs::path(set);
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / underHome;
    return std::nullopt;
}

std::optional<fs::path> UserFolders::dataHome() {
    return base("XDG_DATA_HOME", fs::path(".local") / "share");
}

std::optional<fs::path> UserFolders::cacheHome() {
    return base("XDG_CACHE_HOME", ".cache");
}

}  // namespace cake
