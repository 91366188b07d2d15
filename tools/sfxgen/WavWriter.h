#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace sfxgen {

// Mono 16-bit PCM WAV files, the plainest form every audio loader reads.
class WavWriter {
  public:
    // Rounds to the nearest step and clamps, so even a sample past full scale cannot wrap.
    static std::vector<std::int16_t> toPcm16(std::span<const float> samples);

    static std::vector<std::uint8_t> encode(std::span<const std::int16_t> samples, int sampleRate);

    // Writes beside the target and renames into place, so a failed or interrupted build
    // never leaves a half-written sound that looks up to date. Throws std::runtime_error.
    static void writeFile(const std::filesystem::path& path, std::span<const std::int16_t> samples,
                          int sampleRate);
};

}  // namespace sfxgen
