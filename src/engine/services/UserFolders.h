#pragma once

#include <filesystem>
#include <optional>

namespace cake {

// The user's own base folders, by the XDG base-directory rules: $XDG_DATA_HOME, else
// ~/.local/share; $XDG_CACHE_HOME, else ~/.cache. A value that is empty or not an absolute path
// is no folder at all by those rules and is passed over. Nothing when there is no home either.
class UserFolders {
  public:
    static std::optional<std::filesystem::path> dataHome();
    static std::optional<std::filesystem::path> cacheHome();

  private:
    static std::optional<std::filesystem::path> base(const char* variable,
                                                     const std::filesystem::path& underHome);
};

}  // namespace cake
