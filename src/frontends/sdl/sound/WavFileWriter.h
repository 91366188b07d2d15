#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace cake {

// A 16-bit PCM WAV written as it goes: the header's sizes are filled in when it is closed, so a
// long run never holds its whole sound in memory.
class WavFileWriter {
  public:
    WavFileWriter() = default;
    ~WavFileWriter() { close(); }
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    bool open(const std::filesystem::path& file, int sampleRate, int channels);
    void write(const std::int16_t* samples, size_t frames);
    bool close();
    bool isOpen() const { return file_ != nullptr; }
    std::uint64_t framesWritten() const { return frames_; }

  private:
    void header(std::uint32_t dataBytes);
    std::FILE* file_ = nullptr;
    int rate_ = 0, channels_ = 0;
    std::uint64_t frames_ = 0;
    bool ok_ = true;
};

}  // namespace cake
