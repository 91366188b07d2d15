/*
 * Checks PNG bytes by their structure, without inflating pixels. whole() starts from header(),
 * then steps through the remaining chunks with chunkAt(), which bounds each one and compares its
 * CRC; trailer() stands apart and looks at the ending alone. The CRC table is built at compile
 * time, and no state is kept between calls.
 */
#include "engine/services/PngCheck.h"

#include <array>

namespace cake {

namespace {
constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::uint32_t kMostChunkLength = 0x7fffffffu;

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // One step per bit, lowest first: n = 128 shifts down to 1 in seven steps, and the eighth
        // gives 0xedb88320.
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr auto kCrcTable = makeCrcTable();

std::uint32_t bigEndian(std::string_view bytes, std::size_t at) {
    return std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24 |
           std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16 |
           std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8 |
           std::uint32_t{static_cast<unsigned char>(bytes[at + 3])};
}

bool depthFitsColourType(unsigned depth, unsigned colourType) {
    switch (colourType) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

// The chunk at `at`: its length, when the chunk lies wholly inside `bytes` and its CRC holds.
std::optional<std::uint32_t> chunkAt(std::string_view bytes, std::size_t at) {
    // An empty chunk takes 12 bytes: length, type and CRC, four each. `at` must not lie past the
    // end, or the subtraction wraps.
    if (bytes.size() - at < 12) return std::nullopt;
    std::uint32_t length = bigEndian(bytes, at);
    // Subtracting keeps a huge length from overflowing a sum: with 20 bytes left, a length of 8
    // passes and 9 fails.
    if (length > kMostChunkLength || bytes.size() - at - 12 < length) return std::nullopt;
    if (PngCheck::crc(bytes.substr(at + 4, 4 + std::size_t{length})) !=
        bigEndian(bytes, at + 8 + length))
        return std::nullopt;
    return length;
}
}  // namespace

std::uint32_t PngCheck::crc(std::string_view bytes) {
    std::uint32_t c = 0xffffffffu;
    for (char b : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(b)) & 0xffu] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

std::optional<PngCheck::Size> PngCheck::header(std::string_view bytes, std::uint32_t mostSide) {
    if (bytes.size() < kHeaderBytes || !bytes.starts_with(kSignature)) return std::nullopt;
    // IHDR has 13 bytes of data from offset 16, so its CRC sits at 29 and covers the 17 bytes from
    // 12.
    if (bigEndian(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    if (crc(bytes.substr(12, 17)) != bigEndian(bytes, 29)) return std::nullopt;
    Size size{bigEndian(bytes, 16), bigEndian(bytes, 20)};
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned depth = at(24), colourType = at(25), compression = at(26), filter = at(27),
             interlace = at(28);
    if (size.width == 0 || size.height == 0 || size.width > mostSide || size.height > mostSide)
        return std::nullopt;
    if (!depthFitsColourType(depth, colourType) || compression != 0 || filter != 0 || interlace > 1)
        return std::nullopt;
    return size;
}

bool PngCheck::trailer(std::string_view bytes) {
    // The length is given because the literal starts with zero bytes, where a plain C string would
    // end.
    return bytes.size() >= kTrailerBytes &&
           bytes.ends_with(std::string_view{"\0\0\0\0IEND\xae\x42\x60\x82", kTrailerBytes});
}

std::optional<PngCheck::Size> PngCheck::whole(std::string_view bytes, std::uint32_t mostSide) {
    auto size = header(bytes, mostSide);
    if (!size) return std::nullopt;
    bool pixels = false;
    // 8 + 25 = 33, just past IHDR: 12 bytes of framing and 13 of data.
    for (std::size_t at = kSignature.size() + 25; at < bytes.size();) {
        auto length = chunkAt(bytes, at);
        if (!length) return std::nullopt;
        std::string_view type = bytes.substr(at + 4, 4);
        if (type == "IHDR") return std::nullopt;
        // chunkAt() has shown that the chunk fits, so `next` moves on by at least 12 and never
        // passes the end.
        std::size_t next = at + 12 + *length;
        if (type == "IEND")
            return pixels && *length == 0 && next == bytes.size() ? size : std::nullopt;
        if (type == "IDAT") pixels = true;
        at = next;
    }
    return std::nullopt;
}

}  // namespace cake
