/*
 * Works out how long a sound file plays from a few of its bytes, without decoding any audio. For
 * WAV it walks the chunks and divides the data size by the byte rate; for Ogg Vorbis it divides
 * the last page's sample position by the rate in the first page. A file that does not fit the
 * expected layout gives nullopt.
 */
#include "engine/audio/ClipLength.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace cake {

namespace {
// Built byte by byte, so the result does not depend on the machine's byte order. The top byte is
// widened to unsigned first, since shifting it as an int could run into the sign bit.
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
}  // namespace

std::optional<double> wavDurationSeconds(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12)) return std::nullopt;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return std::nullopt;
    std::uint32_t byteRate = 0;
    // At most 64 chunks are looked at, which bounds the work on a file made of countless tiny
    // ones.
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char chunk[8];
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) return std::nullopt;
        std::uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            std::array<unsigned char, 16> fmt{};
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt.data()), 16)) return std::nullopt;
            // The byte rate follows the format tag (2 bytes), the channel count (2) and the sample
            // rate (4).
            byteRate = le32(fmt.data() + 8);
            (void)le16;
            // Chunks are padded to an even length: of a size of 18, 2 bytes remain to skip; of 19,
            // 3 and the pad byte.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Also reached when the data chunk comes before any format chunk.
            if (byteRate == 0) return std::nullopt;
            // For example, 176400 bytes at 88200 bytes a second last 2 s.
            return static_cast<double>(size) / byteRate;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return std::nullopt;
}

std::optional<double> oggDurationSeconds(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    auto size = static_cast<std::streamoff>(in.tellg());
    // The first page carries the Vorbis identification header with the sample rate.
    unsigned char first[64];
    in.seekg(0);
    if (size < 64 || !in.read(reinterpret_cast<char*>(first), 64)) return std::nullopt;
    if (std::memcmp(first, "OggS", 4) != 0) return std::nullopt;
    int segments = first[26];
    // A page header is 27 bytes plus one for each segment. With one segment the packet starts at
    // 28, and its rate lies 12 bytes further on, after the 7-byte signature, the version (4) and
    // the channel count (1).
    int packet = 27 + segments;
    if (packet + 16 > 64 || std::memcmp(first + packet, "\x01vorbis", 7) != 0) return std::nullopt;
    std::uint32_t rate = le32(first + packet + 12);
    if (rate == 0) return std::nullopt;
    // The last page's granule position is the number of samples in the stream.
    std::streamoff tail = std::min<std::streamoff>(size, 65536);
    std::string end(static_cast<size_t>(tail), '\0');
    // An Ogg page is at most 65307 bytes long, so a tail of 65536 has room for the whole last
    // page, header included.
    in.seekg(size - tail);
    if (!in.read(end.data(), tail)) return std::nullopt;
    auto at = end.rfind("OggS");
    // The granule position takes bytes 6 to 13 of the page header, so 14 bytes must be there.
    if (at == std::string::npos || at + 14 > end.size()) return std::nullopt;
    std::uint64_t granule = 0;
    for (int i = 7; i >= 0; --i)
        granule = granule << 8 | static_cast<unsigned char>(end[at + 6 + i]);
    // All ones is Ogg's mark for a page on which no packet ends, so it gives no length.
    if (granule == ~std::uint64_t{0}) return std::nullopt;
    return static_cast<double>(granule) / rate;
}

std::optional<double> clipDurationSeconds(const std::filesystem::path& file) {
    // Any other extension goes to the WAV reader, whose RIFF check turns away what is not WAV.
    if (file.extension() == ".ogg") return oggDurationSeconds(file);
    return wavDurationSeconds(file);
}

}  // namespace cake
