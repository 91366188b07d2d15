#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cake {

// The most a picture file may weigh. Our art is flat shapes of a few kilobytes (the largest some
// 33 KB); a background is drawn in up to 16 strips, each parsing the whole file again, so a
// big file costs its size many times over.
constexpr std::size_t kMostPictureFileBytes = 1024 * 1024;
// The longest side a picture may declare, in SVG units (100 = one world unit): six screens
// wide. Our largest, a full-stage background, is 1,340.
constexpr float kMostPictureSide = 8000;

// The area of an SVG picture in SVG units: its viewBox, else its width and height.
struct SvgBox {
    float x = 0, y = 0, width = 0, height = 0;
};

// A box, or why there is none (a sentence to follow the file's name).
struct SvgBoxReading {
    std::optional<SvgBox> box;
    std::string error;
};

// Reads the root element's box from the file's text, with no limit on the text's length: a flat
// scan, never a regular expression, which recurses once per character of an attribute. A box
// that is not finite or declares a side beyond kMostPictureSide is refused.
SvgBoxReading readSvgBox(std::string_view svg);

// The SVG text with its root element's size and viewBox replaced, so that it draws only `box`.
// Text without a root element comes back as it is.
std::string withSvgBox(std::string_view svg, SvgBox box);

}  // namespace cake
