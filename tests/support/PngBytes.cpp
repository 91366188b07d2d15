/*
 * Builds a PNG in memory: pseudo-random pixel rows are wrapped in a zlib stream of stored blocks,
 * then framed as chunks with big-endian lengths and checksums.
 */
#include "support/PngBytes.h"

#include <algorithm>

#include "engine/services/PngCheck.h"

namespace cake::test {

namespace {
void putBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

std::string zlibStored(const std::string& raw) {
    std::string out = "\x78\x01";
    // The two Adler-32 sums; the cast below keeps bytes above 0x7f from being added as negative
    // numbers.
    std::uint32_t a = 1, b = 0;
    for (char c : raw) {
        a = (a + static_cast<unsigned char>(c)) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block holds at most 65535 bytes, so 70000 bytes become blocks of 65535 and 4465.
    // Empty input still gets one final block, because the loop body runs before its test.
    std::size_t at = 0;
    do {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        bool last = at + n == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<char>(n & 0xff));
        out.push_back(static_cast<char>(n >> 8));
        out.push_back(static_cast<char>(~n & 0xff));
        out.push_back(static_cast<char>((~n >> 8) & 0xff));
        out.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    putBigEndian(out, b << 16 | a);
    return out;
}
}  // namespace

std::string pngChunk(const std::string& type, const std::string& data) {
    std::string out;
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    out += type + data;
    // The CRC covers the type and the data but not the length.
    putBigEndian(out, PngCheck::crc(type + data));
    return out;
}

std::string pngBytes(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
    std::string header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    // The explicit length keeps the zero bytes, which would otherwise end the string early.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string raw;
    raw.reserve(std::size_t{height} * (1 + std::size_t{width} * 3));
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::uint32_t y = 0; y < height; ++y) {
        // Each row starts with filter type 0, so its pixels are stored as they are.
        raw.push_back(0);
        for (std::uint32_t x = 0; x < width * 3; ++x) {
            state = state * 1664525u + 1013904223u;
            raw.push_back(static_cast<char>(state >> 24));
        }
    }
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", zlibStored(raw)) + pngChunk("IEND", "");
}

}  // namespace cake::test
