#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace cake {

// Whether bytes are a PNG file, by its structure alone: nothing is decoded. The header and the
// trailer are enough to pass over what is plainly not a picture without reading it all; the
// whole check is for bytes the game is about to keep or show.
class PngCheck {
  public:
    struct Size {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };

    // The signature and the IHDR chunk.
    static constexpr std::size_t kHeaderBytes = 33;
    // The IEND chunk, which has no data.
    static constexpr std::size_t kTrailerBytes = 12;

    // The picture's size when `bytes` begin with the signature and an IHDR whose CRC holds, with
    // both sides from 1 to `mostSide` and a depth and colour type that go together.
    static std::optional<Size> header(std::string_view bytes, std::uint32_t mostSide);
    // True when `bytes` end with an IEND chunk.
    static bool trailer(std::string_view bytes);
    // The header as above, then chunk after chunk, each inside the bytes with its CRC, at least
    // one IDAT, and IEND last and exactly at the end.
    static std::optional<Size> whole(std::string_view bytes, std::uint32_t mostSide);

    // The CRC-32 that PNG chunks carry (over the chunk's type and data).
    static std::uint32_t crc(std::string_view bytes);
};

}  // namespace cake
