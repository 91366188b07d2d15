#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace cake {

// Finds the game's files: scenes, art and sounds. Sounds made at build time sit in the generated
// folder; a recorded WAV or OGG of the same name in the assets folder wins over them.
class AssetPaths {
  public:
    AssetPaths(std::filesystem::path assets, std::filesystem::path generated)
        : assets_(std::move(assets)), generated_(std::move(generated)) {}

    const std::filesystem::path& root() const { return assets_; }
    const std::filesystem::path& generated() const { return generated_; }
    std::filesystem::path scene(const std::string& file) const { return assets_ / "scenes" / file; }
    // "menu/title" -> assets/art/menu/title.svg (a .png of the same name also serves).
    std::optional<std::filesystem::path> image(const std::string& name) const;
    // "click" -> assets/sounds/click.wav|.ogg, else generated/sounds/click.wav|.ogg.
    std::optional<std::filesystem::path> sound(const std::string& name) const;
    // A name may only reach into its own folder: letters, digits, '_', '-', and '/' between parts.
    static bool isSafeName(const std::string& name);

    // Where a build or an installed copy keeps them: $CAKEDAY_ASSETS if set, next to the binary,
    // or in the data folder of an installed game (share/cakeday beside bin/).
    static AssetPaths locate(const std::filesystem::path& executable);

  private:
    std::filesystem::path assets_;
    std::filesystem::path generated_;
};

}  // namespace cake
