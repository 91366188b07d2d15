#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/scenefile/SvgBox.h"

namespace cake {

// The whole text of a picture file, or why not (missing, unreadable, or more than
// kMostPictureFileBytes: told by its size before a byte of it is read).
std::optional<std::string> readPictureFile(const std::filesystem::path& file, std::string& error);

// The area a picture file declares, in SVG units, under the same limits as the drawing of it: an
// SVG's box, or a PNG's pixels (100 to a world unit, as it is drawn), read from its header.
SvgBoxReading measurePicture(const std::filesystem::path& file);

}  // namespace cake
