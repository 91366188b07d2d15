// oggpack: turns one of our generated 16-bit PCM WAV files into Ogg Vorbis, for the installed
// game (a tenth of the size). Usage: oggpack IN.wav OUT.ogg
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Builds the value byte by byte, so the host's byte order does not matter: 44 AC 00 00 gives
// 44100. The top byte is widened first because shifting it as an int could reach the sign bit.
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

struct Pcm {
    int channels = 0;
    long rate = 0;
    std::vector<std::int16_t> samples;  // interleaved
};

// Walks the chunks after the 12-byte RIFF header until it meets the sound data. On failure it sets
// why, and pcm may already hold the channels and rate.
bool readWav(const char* file, Pcm& pcm, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        why = "not a WAV file";
        return false;
    }
    int bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size = le32(&bytes[at + 4]);
        const unsigned char* body = &bytes[at + 8];
        // A chunk that claims more than the file holds is cut to what is there, so a truncated
        // recording still yields its samples and the reads stay in bounds.
        if (at + 8 + size > bytes.size()) size = static_cast<std::uint32_t>(bytes.size() - at - 8);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
            if (le16(body) != 1) {
                why = "not integer PCM";
                return false;
            }
            pcm.channels = le16(body + 2);
            pcm.rate = static_cast<long>(le32(body + 4));
            bits = le16(body + 14);
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            // bits is still 0 when no format chunk came first, so this test also refuses data
            // placed ahead of its format.
            if (bits != 16 || pcm.channels < 1 || pcm.channels > 2 || pcm.rate <= 0) {
                why = "only 16-bit mono or stereo PCM is packed";
                return false;
            }
            pcm.samples.resize(size / 2);
            for (size_t i = 0; i < pcm.samples.size(); ++i)
                pcm.samples[i] = static_cast<std::int16_t>(le16(body + 2 * i));
            return true;
        }
        // Chunks are padded to an even length and the size leaves the pad byte out: a 5-byte chunk
        // moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    why = "no sound data";
    return false;
}

// Encodes the samples chunk by chunk and writes pages as they fill. A failure can leave a partial
// file behind, which main removes.
bool writeOgg(const Pcm& pcm, const char* file, std::string& why) {
    std::FILE* out = std::fopen(file, "wb");
    if (!out) {
        why = "cannot write";
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    // Quality 0.4 (about 110 kbit/s for music): the sounds are short, bright and clean.
    if (vorbis_encode_init_vbr(&info, pcm.channels, pcm.rate, 0.4f) != 0) {
        why = "the encoder refused the format";
        std::fclose(out);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number: the same sound makes the same file on every build.
    ogg_stream_init(&stream, 0x43414b45);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    // The three headers must go in this order; flushing them afterwards makes the sound start on a
    // fresh page, as Ogg Vorbis requires.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    bool ok = true;
    auto writePage = [&] {
        // Once a write fails, ok stays false and later pages are skipped, while encoding runs on
        // to the shared clean-up below.
        ok = ok &&
             std::fwrite(page.header, 1, page.header_len, out) ==
                 static_cast<size_t>(page.header_len) &&
             std::fwrite(page.body, 1, page.body_len, out) == static_cast<size_t>(page.body_len);
    };
    while (ogg_stream_flush(&stream, &page)) writePage();

    const size_t frames = pcm.samples.size() / pcm.channels;
    constexpr size_t kChunk = 4096;
    bool eos = false;
    for (size_t done = 0; !eos;) {
        size_t n = std::min(kChunk, frames - done);
        if (n == 0) {
            // Zero samples tell the encoder that the input is over; it then releases its last
            // blocks, and the page marked as end of stream stops the outer loop.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            // The encoder wants one array per channel, so the interleaved samples are split: in
            // stereo, the right sample of frame 5 is number 11. Dividing by 32768 maps -32768 to
            // -1.0.
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < pcm.channels; ++c)
                    buffer[c][i] = pcm.samples[(done + i) * pcm.channels + c] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) {
                    writePage();
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    // Cleared in the reverse order of set-up, with info last because the encoder state refers to
    // it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // Closing flushes buffered bytes, so a full disk may show up no sooner than here.
    if (std::fclose(out) != 0) ok = false;
    if (!ok) why = "write failed";
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: oggpack IN.wav OUT.ogg\n");
        return 64;
    }
    Pcm pcm;
    std::string why;
    if (!readWav(argv[1], pcm, why)) {
        std::fprintf(stderr, "oggpack: %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    if (!writeOgg(pcm, argv[2], why)) {
        std::fprintf(stderr, "oggpack: %s: %s\n", argv[2], why.c_str());
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
