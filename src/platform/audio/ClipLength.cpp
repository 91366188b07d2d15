/*
 * Finds a WAV file's playing time by walking its chunks: the format chunk gives the bytes per
 * second, and the data chunk's size divided by that gives the seconds. The samples themselves are
 * never read.
 */
#include "platform/audio/ClipLength.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace cake {

namespace {
// The top byte is cast first, because shifting it as an int could run into the sign bit.
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

std::optional<double> wavDurationSeconds(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12)) return std::nullopt;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return std::nullopt;
    std::uint32_t byteRate = 0;
    // Limits the search to 64 chunks, so a malformed file cannot keep it going.
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char chunk[8];
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) return std::nullopt;
        std::uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            std::array<unsigned char, 16> fmt{};
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt.data()), 16)) return std::nullopt;
            // For 44100 Hz 16-bit stereo this is 176400, so 352800 bytes of data last 2 seconds.
            byteRate = le32(fmt.data() + 8);
            (void)le16;
            // Skips what is left of the chunk, plus the padding byte that follows an odd size: 18
            // skips 2, and 16 skips none.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A data chunk ahead of the format chunk ends here too, which avoids dividing by zero.
            if (byteRate == 0) return std::nullopt;
            return static_cast<double>(size) / byteRate;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return std::nullopt;
}

}  // namespace cake
