/*
 * Puts a 44-byte header with a data size of zero at the start of the file, appends samples behind
 * it, and on closing writes the same 44 bytes again with the real size. All steps share ok_, which
 * turns false at the first failed write and stays so until a file is next opened, so a caller may
 * write without checking and read the outcome from close().
 */
#include "frontends/sdl/sound/WavFileWriter.h"

#include <array>

namespace cake {

namespace {
// Lowest byte first: 44100 is 0xAC44 and goes out as 44 AC 00 00.
void le32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void le16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
}  // namespace

bool WavFileWriter::open(const std::filesystem::path& file, int sampleRate, int channels) {
    close();
    file_ = std::fopen(file.string().c_str(), "wb");
    if (!file_) return false;
    rate_ = sampleRate;
    channels_ = channels;
    frames_ = 0;
    ok_ = true;
    header(0);
    return ok_;
}

void WavFileWriter::header(std::uint32_t dataBytes) {
    std::array<unsigned char, 44> h{};
    auto put = [&](int at, const char* four) {
        for (int i = 0; i < 4; ++i) h[at + i] = static_cast<unsigned char>(four[i]);
    };
    put(0, "RIFF");
    // This size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus the samples.
    le32(&h[4], 36 + dataBytes);
    put(8, "WAVE");
    put(12, "fmt ");
    le32(&h[16], 16);
    le16(&h[20], 1);  // PCM
    le16(&h[22], static_cast<std::uint16_t>(channels_));
    le32(&h[24], static_cast<std::uint32_t>(rate_));
    le32(&h[28], static_cast<std::uint32_t>(rate_ * channels_ * 2));
    le16(&h[32], static_cast<std::uint16_t>(channels_ * 2));
    le16(&h[34], 16);
    put(36, "data");
    le32(&h[40], dataBytes);
    std::fseek(file_, 0, SEEK_SET);
    ok_ = ok_ && std::fwrite(h.data(), 1, h.size(), file_) == h.size();
    // Back to the end, or the samples written next would land on the header.
    std::fseek(file_, 0, SEEK_END);
}

void WavFileWriter::write(const std::int16_t* samples, size_t frames) {
    if (!file_ || frames == 0) return;
    // WAV is little-endian, as is every machine we build for; the bytes go out as they are.
    size_t n = frames * static_cast<size_t>(channels_);
    ok_ = ok_ && std::fwrite(samples, sizeof(std::int16_t), n, file_) == n;
    frames_ += frames;
}

bool WavFileWriter::close() {
    if (!file_) return ok_;
    std::uint64_t bytes = frames_ * static_cast<std::uint64_t>(channels_) * 2;
    // Capped so that the 36 added in header() cannot wrap the 32-bit size round to a small number.
    header(static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xffffffffu - 36)));
    // fclose comes first so that the file is closed even after a failed write; it also flushes, so
    // a full disk may show only here.
    ok_ = (std::fclose(file_) == 0) && ok_;
    file_ = nullptr;
    return ok_;
}

}  // namespace cake
