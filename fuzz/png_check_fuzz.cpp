// Any bytes as a picture of the gallery: the whole check never reads outside them, and what it
// passes, the quick look at the first and last bytes passes too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/services/PngCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    constexpr std::uint32_t mostSide = 2048;
    auto whole = cake::PngCheck::whole(bytes, mostSide);
    auto header = cake::PngCheck::header(bytes.substr(0, cake::PngCheck::kHeaderBytes), mostSide);
    if (whole && (!header || header->width != whole->width || header->height != whole->height ||
                  !cake::PngCheck::trailer(bytes)))
        std::abort();
    return 0;
}
