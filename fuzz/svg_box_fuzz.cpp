// Any bytes as a picture file's text: the box reader either gives a finite box inside the limits
// or says why not, and a box written back into the text reads back as itself.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/scenefile/SvgBox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    cake::SvgBoxReading read = cake::readSvgBox(text);
    if (!read.box) {
        if (read.error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const cake::SvgBox& b = *read.box;
    if (!std::isfinite(b.x) || !std::isfinite(b.y) || !(b.width > 0) || !(b.height > 0) ||
        b.width > cake::kMostPictureSide || b.height > cake::kMostPictureSide)
        std::abort();
    cake::SvgBoxReading again = cake::readSvgBox(cake::withSvgBox(text, b));
    if (!again.box || again.box->x != b.x || again.box->y != b.y || again.box->width != b.width ||
        again.box->height != b.height)
        std::abort();
    return 0;
}
