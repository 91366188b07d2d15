#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cake {

// How a sprite names a gallery picture: the picture's file name behind a prefix that no art name
// can carry (art names are letters, digits, '_', '-' and '/'), so the front end's picture library
// tells the two apart by the name alone and reads a gallery picture's bytes from the store, never
// from a path.
struct GalleryImage {
    static constexpr std::string_view kPrefix = "gallery:";

    static std::string imageName(std::string_view file) {
        return std::string(kPrefix) + std::string(file);
    }
    // The picture's file name, or nothing when `image` is not a gallery picture's.
    static std::optional<std::string_view> fileOf(std::string_view image) {
        if (!image.starts_with(kPrefix)) return std::nullopt;
        return image.substr(kPrefix.size());
    }
};

}  // namespace cake
