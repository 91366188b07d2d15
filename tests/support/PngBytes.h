#pragma once

#include <cstdint>
#include <string>

namespace cake::test {

// A whole PNG file made here, not by an encoder: 8-bit RGB pixels from `seed`, in stored
// (uncompressed) deflate blocks, so its size follows from its sides. Other pictures of the same
// sides and seeds differ.
std::string pngBytes(std::uint32_t width, std::uint32_t height, std::uint32_t seed = 0);

// One PNG chunk (length, type, data, CRC), to build damaged files from.
std::string pngChunk(const std::string& type, const std::string& data);

}  // namespace cake::test
