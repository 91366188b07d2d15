/*
 * Checks the WAV output byte by byte: the header fields and samples that encode lays out, the
 * conversion from float to 16 bits, and the file that writeFile leaves on disk. Small readers
 * decode the bytes independently of the writer. The file test relies on encode for its expected
 * bytes, so the header test is what pins down the format itself.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sfxgen/Recipe.h"
#include "sfxgen/WavWriter.h"

namespace sfxgen {
namespace {

// WAV numbers are little-endian. Each byte is widened before shifting, because a top byte of 128
// or more shifted by 24 would not fit a signed int.
std::uint32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8U |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16U |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24U;
}

std::uint16_t read16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8U);
}

std::string tag(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(at),
            bytes.begin() + static_cast<std::ptrdiff_t>(at + 4)};
}

TEST(WavWriterTest, HeaderDescribesMono16BitAt44100) {
    const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768};
    const std::vector<std::uint8_t> bytes = WavWriter::encode(samples, kSampleRate);

    // A 44-byte header and five samples of two bytes each, 54 in all.
    ASSERT_EQ(bytes.size(), 44U + 10U);
    EXPECT_EQ(tag(bytes, 0), "RIFF");
    // The RIFF size leaves out the tag and the size field itself: 54 - 8 = 46.
    EXPECT_EQ(read32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(tag(bytes, 8), "WAVE");
    EXPECT_EQ(tag(bytes, 12), "fmt ");
    EXPECT_EQ(read32(bytes, 16), 16U);
    EXPECT_EQ(read16(bytes, 20), 1U);           // PCM
    EXPECT_EQ(read16(bytes, 22), 1U);           // mono
    EXPECT_EQ(read32(bytes, 24), 44100U);       // sample rate
    EXPECT_EQ(read32(bytes, 28), 44100U * 2U);  // byte rate
    EXPECT_EQ(read16(bytes, 32), 2U);           // block align
    EXPECT_EQ(read16(bytes, 34), 16U);          // bits per sample
    EXPECT_EQ(tag(bytes, 36), "data");
    EXPECT_EQ(read32(bytes, 40), 10U);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The cast brings back the sign: the bytes FF FF read as 65535 and become -1.
        EXPECT_EQ(static_cast<std::int16_t>(read16(bytes, 44 + 2 * i)), samples[i])
            << "sample " << i;
    }
}

TEST(WavWriterTest, ConversionRoundsAndClampsWithoutWrapping) {
    const std::vector<float> samples = {0.0F, 0.5F, -0.5F, 1.0F, -1.0F, 1.5F, -1.5F, 40.0F};
    const std::vector<std::int16_t> pcm = WavWriter::toPcm16(samples);
    // Full scale is 32767 in both directions: 0.5 gives 16383.5, rounded away from zero to 16384,
    // and -1.0 gives -32767. Only values beyond full scale, such as -1.5, are clamped to -32768.
    const std::vector<std::int16_t> expected = {0,      16384, -16384, 32767,
                                                -32767, 32767, -32768, 32767};
    EXPECT_EQ(pcm, expected);
}

TEST(WavWriterTest, WritesTheWholeFileAndLeavesNoPartialBehind) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "sfxgen_test_write";
    // Leftovers of an interrupted run would upset the count of files below.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "tone.wav";

    const std::vector<std::int16_t> samples(1000, 123);
    WavWriter::writeFile(file, samples, kSampleRate);

    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators take the raw bytes; formatted reading would skip those that look
    // like white space.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, WavWriter::encode(samples, kSampleRate));
    // One entry means just the finished file; a temporary file left beside it would make two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace sfxgen
