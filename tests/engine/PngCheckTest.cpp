/*
 * Puts small PNG files together byte by byte and checks which of them PngCheck accepts. Each row
 * of a table builds its bytes when the test runs. The same bytes go first to the header check, cut
 * to the header's length, and then to the whole-file check, both with a side limit of 64. Two
 * further tests pin the size handed back and the checksum.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/services/PngCheck.h"
#include "support/PngBytes.h"

using namespace cake;
using namespace cake::test;

namespace {
const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// Width and height go in big-endian, as PNG stores them: 65 becomes 00 00 00 41. With the five
// single bytes the data is 13 bytes and the chunk 25, so after the 8 signature bytes the next
// chunk starts at byte 33.
std::string ihdr(std::uint32_t width, std::uint32_t height, int depth = 8, int colourType = 2) {
    std::string data;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<char>(v >> shift));
    data += {static_cast<char>(depth), static_cast<char>(colourType), 0, 0, 0};
    return pngChunk("IHDR", data);
}

std::string idat() {
    // The length is given because the data holds zero bytes, which would end a plain C string
    // early.
    return pngChunk("IDAT", std::string("\x78\x01\x01\x00\x00\xff\xff\x00\x00\x00\x01", 11));
}

const std::string kEnd = pngChunk("IEND", "");

struct Case {
    const char* name;
    std::function<std::string()> bytes;
    bool headerPasses;
    bool wholePasses;
};

// Each case is one way a file can fail to be a picture; the first two are the pictures that
// pass, so that the others fail for their own reason alone.
const Case kCases[] = {
    {"whole", [] { return pngBytes(20, 10, 3); }, true, true},
    {"most side", [] { return kSignature + ihdr(64, 64) + idat() + kEnd; }, true, true},
    {"empty", [] { return std::string(); }, false, false},
    {"not a png", [] { return std::string(100, 'x'); }, false, false},
    {"signature only", [] { return kSignature; }, false, false},
    {"wrong signature", [] { return "\x89PNG\r\n\x1a\r" + ihdr(4, 4) + idat() + kEnd; }, false,
     false},
    {"ihdr crc wrong",
     [] {
         auto b = pngBytes(4, 4);
         // Byte 29 is the first of the IHDR checksum: 8 bytes of signature, 8 of length and type,
         // 13 of data.
         b[29] ^= 1;
         return b;
     },
     false, false},
    {"zero width", [] { return kSignature + ihdr(0, 4) + idat() + kEnd; }, false, false},
    {"too wide", [] { return kSignature + ihdr(65, 4) + idat() + kEnd; }, false, false},
    {"too high", [] { return kSignature + ihdr(4, 0x80000000u) + idat() + kEnd; }, false, false},
    {"depth wrong for palette", [] { return kSignature + ihdr(4, 4, 16, 3) + idat() + kEnd; },
     false, false},
    {"unknown colour type", [] { return kSignature + ihdr(4, 4, 8, 5) + idat() + kEnd; }, false,
     false},
    {"first chunk not ihdr", [] { return kSignature + idat() + ihdr(4, 4) + kEnd; }, false, false},
    {"truncated", [] { return pngBytes(20, 10).substr(0, 60); }, true, false},
    {"no iend", [] { return kSignature + ihdr(4, 4) + idat(); }, true, false},
    {"bytes after iend", [] { return kSignature + ihdr(4, 4) + idat() + kEnd + "x"; }, true, false},
    {"no idat", [] { return kSignature + ihdr(4, 4) + kEnd; }, true, false},
    {"second ihdr", [] { return kSignature + ihdr(4, 4) + ihdr(4, 4) + idat() + kEnd; }, true,
     false},
    {"idat crc wrong",
     [] {
         auto b = kSignature + ihdr(4, 4) + idat() + kEnd;
         // IEND takes the last 12 bytes, so the 13th from the end is the last byte of the IDAT
         // checksum.
         b[b.size() - 13] ^= 1;
         return b;
     },
     true, false},
    {"chunk longer than the file",
     [] {
         auto b = kSignature + ihdr(4, 4) + idat() + kEnd;
         // Byte 33 is the top byte of the IDAT length, so the chunk now claims about 2 GB.
         b[33] = '\x7f';
         return b;
     },
     true, false},
    {"chunk length past the limit",
     [] {
         auto b = kSignature + ihdr(4, 4) + idat() + kEnd;
         // With the top bit set the length is past the 2^31 - 1 that PNG allows.
         b[33] = '\xff';
         return b;
     },
     true, false},
};
}  // namespace

TEST(PngCheck, TellsPicturesFromEveryKindOfDamage) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string bytes = c.bytes();
        EXPECT_EQ(PngCheck::header(bytes.substr(0, PngCheck::kHeaderBytes), 64).has_value(),
                  c.headerPasses);
        auto whole = PngCheck::whole(bytes, 64);
        EXPECT_EQ(whole.has_value(), c.wholePasses);
        if (c.wholePasses) {
            EXPECT_TRUE(PngCheck::trailer(bytes));
        }
    }
}

TEST(PngCheck, GivesThePictureSize) {
    auto size = PngCheck::whole(pngBytes(20, 10), 64);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 20u);
    EXPECT_EQ(size->height, 10u);
}

TEST(PngCheck, CrcIsThePngOne) {
    // A chunk's checksum covers its type and data but not its length, so for the empty IEND it is
    // that of the four letters.
    EXPECT_EQ(PngCheck::crc("IEND"), 0xae426082u);
    EXPECT_EQ(PngCheck::crc(""), 0u);
}
