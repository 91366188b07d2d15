/*
 * Reads picture files within a size limit and finds the area they declare. Both entry points pass
 * through fileBytes first, so an oversized file is refused before it is opened. A PNG is then
 * measured from its first 24 bytes, while other files are read whole and handed to readSvgBox.
 * Failures come back as an empty result with a message.
 */
#include "engine/scenefile/PictureFile.h"

#include <array>
#include <cstring>
#include <fstream>

namespace cake {

namespace fs = std::filesystem;

namespace {

std::optional<std::uintmax_t> fileBytes(const fs::path& file, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = "cannot be read";
        return std::nullopt;
    }
    auto bytes = fs::file_size(file, ec);
    if (ec) {
        error = "cannot be read";
        return std::nullopt;
    }
    if (bytes > kMostPictureFileBytes) {
        error = "is " + std::to_string(bytes) + " bytes; a picture file is at most " +
                std::to_string(kMostPictureFileBytes);
        return std::nullopt;
    }
    return bytes;
}

// A PNG opens with its signature and then its IHDR chunk: width and height, big-endian.
SvgBoxReading pngBox(const fs::path& file) {
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type at
    // 12, width at 16 and height at 20. A shorter file fails the gcount test below.
    std::array<unsigned char, 24> head{};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.gcount() != static_cast<std::streamsize>(head.size()) ||
        std::memcmp(head.data(), signature, sizeof signature) != 0 ||
        std::memcmp(head.data() + 12, "IHDR", 4) != 0)
        return {std::nullopt, "not a PNG picture"};
    // Bytes 00 00 01 2C give 1 * 256 + 44 = 300. Each byte is widened to unsigned before shifting,
    // since a high byte of 0x80 or more would overflow a signed int.
    auto word = [&](size_t at) {
        return static_cast<double>((std::uint32_t{head[at]} << 24) |
                                   (std::uint32_t{head[at + 1]} << 16) |
                                   (std::uint32_t{head[at + 2]} << 8) | head[at + 3]);
    };
    double w = word(16), h = word(20);
    if (w < 1 || h < 1) return {std::nullopt, "not a PNG picture"};
    if (w > kMostPictureSide || h > kMostPictureSide)
        return {std::nullopt, "is " + std::to_string(static_cast<long>(w)) + " x " +
                                  std::to_string(static_cast<long>(h)) +
                                  " pixels; a picture is at most " +
                                  std::to_string(static_cast<int>(kMostPictureSide)) + " a side"};
    return {SvgBox{0, 0, static_cast<float>(w), static_cast<float>(h)}, {}};
}

}  // namespace

std::optional<std::string> readPictureFile(const fs::path& file, std::string& error) {
    auto bytes = fileBytes(file, error);
    if (!bytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    std::string text;
    text.reserve(static_cast<size_t>(*bytes));
    // Read no further than the limit, should the file have grown since it was measured.
    std::array<char, 64 * 1024> chunk{};
    // The last, partial chunk makes read fail but still leaves a count, hence the second test.
    // With 70,000 bytes the passes append 65,536 and 4,464, and the third gets nothing and ends
    // the loop.
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<size_t>(in.gcount()));
        if (text.size() > kMostPictureFileBytes) {
            error = "is more than " + std::to_string(kMostPictureFileBytes) +
                    " bytes; a picture file is at most that";
            return std::nullopt;
        }
    }
    return text;
}

SvgBoxReading measurePicture(const fs::path& file) {
    std::string error;
    if (file.extension() == ".png") {
        // The size limit holds for a PNG too, though only its header is read here.
        if (!fileBytes(file, error)) return {std::nullopt, error};
        return pngBox(file);
    }
    auto text = readPictureFile(file, error);
    if (!text) return {std::nullopt, error};
    return readSvgBox(*text);
}

}  // namespace cake
