/*
 * Turns float samples into a mono 16-bit WAV file. Samples are first scaled to integers by
 * toPcm16, then encode builds the whole file in memory behind a 44-byte header, and writeFile
 * calls encode itself before it touches the disk. Numbers are split by shifting and stored low
 * byte first, as WAV requires, whatever the byte order of the machine.
 */
#include "sfxgen/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace sfxgen {

namespace {

constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint32_t kHeaderBytes = 44;

void put(std::vector<std::uint8_t>& bytes, std::string_view tag) {
    bytes.insert(bytes.end(), tag.begin(), tag.end());
}

void put16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFFU));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8U));
}

void put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    put16(bytes, static_cast<std::uint16_t>(value & 0xFFFFU));
    put16(bytes, static_cast<std::uint16_t>(value >> 16U));
}

}  // namespace

std::vector<std::int16_t> WavWriter::toPcm16(std::span<const float> samples) {
    std::vector<std::int16_t> pcm;
    pcm.reserve(samples.size());
    for (const float sample : samples) {
        // 0.5 becomes 16383.5 and rounds to 16384, while -1.0 becomes -32767, so -32768 is reached
        // only from past full scale. The clamp must come before the cast, because converting an
        // out-of-range double to an integer is undefined.
        const double scaled = std::round(static_cast<double>(sample) * 32767.0);
        pcm.push_back(static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0)));
    }
    return pcm;
}

std::vector<std::uint8_t> WavWriter::encode(std::span<const std::int16_t> samples, int sampleRate) {
    const std::size_t dataBytes = samples.size() * sizeof(std::int16_t);
    // The header is subtracted from the limit rather than added to the size, so the test itself
    // cannot overflow. It must run before the narrowing casts below.
    if (dataBytes > std::numeric_limits<std::uint32_t>::max() - kHeaderBytes || sampleRate <= 0) {
        throw std::invalid_argument("sound too long or sample rate invalid for a WAV file");
    }
    const auto dataSize = static_cast<std::uint32_t>(dataBytes);
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    constexpr std::uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;

    std::vector<std::uint8_t> bytes;
    bytes.reserve(kHeaderBytes + dataBytes);
    put(bytes, "RIFF");
    // The RIFF size leaves out its own tag and size field: 100 samples make 200 data bytes and 236
    // here.
    put32(bytes, kHeaderBytes - 8 + dataSize);
    put(bytes, "WAVE");
    put(bytes, "fmt ");
    put32(bytes, 16);
    put16(bytes, 1);  // integer PCM
    put16(bytes, kChannels);
    put32(bytes, rate);
    put32(bytes, rate * kBlockAlign);
    put16(bytes, kBlockAlign);
    put16(bytes, kBitsPerSample);
    put(bytes, "data");
    put32(bytes, dataSize);
    for (const std::int16_t sample : samples) {
        // The cast keeps the two's complement bits: -2 becomes 0xFFFE and is stored as FE FF.
        put16(bytes, static_cast<std::uint16_t>(sample));
    }
    return bytes;
}

void WavWriter::writeFile(const std::filesystem::path& path, std::span<const std::int16_t> samples,
                          int sampleRate) {
    const std::vector<std::uint8_t> bytes = encode(samples, sampleRate);
    std::filesystem::path partial = path;
    partial += ".partial";
    {
        // The enclosing block closes the stream before the rename, since some platforms refuse to
        // move an open file.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Flushing first lets the test below see errors from bytes that were still buffered, such
        // as a full disk.
        out.flush();
        if (!out) {
            throw std::runtime_error("cannot write " + partial.string());
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        // A failed removal is ignored, so the caller still hears about the failed move.
        std::filesystem::remove(partial, error);
        throw std::runtime_error("cannot move " + partial.string() + " to " + path.string());
    }
}

}  // namespace sfxgen
