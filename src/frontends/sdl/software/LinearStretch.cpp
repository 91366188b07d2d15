/*
 * Stretches 32-bit pictures by mixing four neighbouring source pixels per output pixel, in integer
 * arithmetic throughout. The constructor works out, once for each output column and row, which
 * pair of source pixels it mixes and in what proportion; `rows()` then looks these up and mixes
 * down first, then across. As the tables cover the whole picture and `rows()` changes no member,
 * blocks may be made in any order or on several threads, given separate outputs, and still join
 * without a seam. `fits()` has to hold before an object is built, since nothing later checks the
 * sizes.
 */
#include "frontends/sdl/software/LinearStretch.h"

#include <algorithm>
#include <cstring>

#include "frontends/sdl/window/SdlPtr.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cake {

namespace {
// Seven bits keep a channel mixed down within a signed 16-bit lane: 255 * 128 = 32640, where eight
// bits would reach 65280.
constexpr int kPrecision = 7;  // bits of the mixing weights
constexpr int kOne = 1 << kPrecision;
}  // namespace

bool LinearStretch::fits(int srcW, int srcH, int dstW, int dstH) {
    // Two source pixels a side are the least that make a pair, and the upper bound keeps `from <<
    // 16` in `samples()` within 32 unsigned bits.
    return srcW >= 2 && srcH >= 2 && dstW > 0 && dstH > 0 && srcW <= kLargest && srcH <= kLargest &&
           dstW <= kLargest && dstH <= kLargest;
}

LinearStretch::LinearStretch(int srcW, int srcH, int dstW, int dstH)
    : across_(samples(srcW, dstW)), down_(samples(srcH, dstH)) {}

// Stretching 2 pixels to 4 gives a step of 0x8000 and positions -0x4000, 0x4000, 0xC000 and
// 0x14000, hence the samples {0, 0}, {0, 32}, {0, 96} and {0, 128}.
std::vector<LinearStretch::Sample> LinearStretch::samples(int from, int to) {
    // In 16.16 fixed point: the step from one pixel's centre to the next, in source pixels, and
    // where the first centre falls, rounded as SDL rounds it.
    auto step =
        static_cast<int>((static_cast<std::uint32_t>(from) << 16) / static_cast<std::uint32_t>(to));
    auto first = static_cast<int>((static_cast<std::int64_t>(step) * 0x8000 + 0x8000) >> 16);
    // Signed, as growing a picture starts left of the first centre, and 64 bits wide, as positions
    // in a side over 32768 pixels pass the range of int.
    std::int64_t at = first - 0x8000;
    std::vector<Sample> out(static_cast<size_t>(to));
    for (Sample& s : out) {
        if (at < 0) {
            s = {0, 0};  // before the first centre: the edge pixel itself
        } else if (static_cast<int>(static_cast<std::uint32_t>(at) >> 16) > from - 2) {
            // The index stops at `from - 2` so that `index + 1`, which `rows()` reads too, is
            // still inside the picture.
            s = {from - 2, kOne};  // past the last: the other edge pixel
        } else {
            // The whole part picks the pixel and the top seven bits of the fraction become the
            // weight: 0x4000 >> 9 is 32, a quarter.
            auto fixed = static_cast<std::uint32_t>(at);
            s = {static_cast<int>(fixed >> 16),
                 static_cast<int>((fixed >> (16 - kPrecision)) & (kOne - 1))};
        }
        at += step;
    }
    return out;
}

// The ranges count pixels of the stretched picture and must lie within it; `out` receives pixel
// (x0, y0) first, not the picture's corner.
void LinearStretch::rows(const Uint32* src, int srcPitch, int x0, int x1, int y0, int y1,
                         Uint32* out, int outPitch) const {
    const auto* base = reinterpret_cast<const Uint8*>(src);
    for (int y = y0; y < y1; ++y) {
        const Sample& v = down_[static_cast<size_t>(y)];
        const auto* top =
            reinterpret_cast<const Uint32*>(base + static_cast<ptrdiff_t>(v.index) * srcPitch);
        // Weighed by nothing, the row below need not exist (the last row's own samples).
        const auto* below =
            v.frac ? reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(top) + srcPitch)
                   : top;
        int h0 = v.frac, h1 = kOne - v.frac;
        auto* row = reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(out) +
                                              static_cast<ptrdiff_t>(y - y0) * outPitch);
        int x = x0;
#if defined(__SSE2__)
        // Each channel of the two pixels mixed down, then across, rounded down once at the end.
        const __m128i zero = _mm_setzero_si128();
        const __m128i wh0 = _mm_set1_epi16(static_cast<short>(h0));
        const __m128i wh1 = _mm_set1_epi16(static_cast<short>(h1));
        auto one = [&](int at) {
            const Sample& s = across_[static_cast<size_t>(at)];
            // Eight bytes are the pixel at `index` and its right neighbour, so one load serves
            // both sides of the mix.
            __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + s.index));
            __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(below + s.index));
            __m128i k = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), wh1),
                                      _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wh0));
            // Puts each channel of the left pixel beside the same channel of the right one, as the
            // multiply-and-add below sums adjacent lanes.
            __m128i pairs = _mm_unpacklo_epi16(k, _mm_srli_si128(k, 8));
            __m128i w = _mm_set1_epi32(static_cast<int>((static_cast<unsigned>(s.frac) << 16) |
                                                        static_cast<unsigned>(kOne - s.frac)));
            return _mm_srli_epi32(_mm_madd_epi16(pairs, w), 2 * kPrecision);
        };
        // Eight bytes are stored at a time, so an odd last column is left to the four-byte write
        // below, which keeps within the block.
        for (; x + 1 < x1; x += 2) {
            __m128i two = _mm_packs_epi32(one(x), one(x + 1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(row + (x - x0)),
                             _mm_packus_epi16(two, two));
        }
        if (x < x1) {
            __m128i last = _mm_packs_epi32(one(x), one(x));
            row[x - x0] = static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(last, last)));
        }
#else
        for (; x < x1; ++x) {
            const Sample& s = across_[static_cast<size_t>(x)];
            Uint32 tl = top[s.index], tr = top[s.index + 1];
            Uint32 bl = below[s.index], br = below[s.index + 1];
            Uint32 px = 0;
            // With no weight down, 100 on the left, 200 on the right and `frac` 32, this gives
            // (12800 * 96 + 25600 * 32) >> 14 = 125. Alpha is mixed like any other channel.
            for (int shift = 0; shift < 32; shift += 8) {
                auto c = [shift](Uint32 p) { return static_cast<int>((p >> shift) & 0xff); };
                int left = c(tl) * h1 + c(bl) * h0, right = c(tr) * h1 + c(br) * h0;
                int mixed = (left * (kOne - s.frac) + right * s.frac) >> (2 * kPrecision);
                px |= static_cast<Uint32>(std::min(mixed, 255)) << shift;
            }
            row[x - x0] = px;
        }
#endif
    }
}

bool LinearStretch::matchesRenderer() {
    // Worked out on the first call and kept for the life of the process; a surface that cannot be
    // made or a stretch that SDL refuses also counts as no match.
    static const bool matches = [] {
        // Odd sizes, shrinking and growing, one side kept, the smallest picture there is.
        struct Size {
            int sw, sh, dw, dh;
        };
        const Size sizes[] = {{37, 23, 61, 41}, {37, 23, 20, 13}, {37, 23, 37, 60},
                              {2, 2, 9, 5},     {64, 3, 7, 11},   {5, 40, 130, 39}};
        for (const Size& z : sizes) {
            SurfacePtr from(
                SDL_CreateRGBSurfaceWithFormat(0, z.sw, z.sh, 32, SDL_PIXELFORMAT_ARGB8888));
            SurfacePtr theirs(
                SDL_CreateRGBSurfaceWithFormat(0, z.dw, z.dh, 32, SDL_PIXELFORMAT_ARGB8888));
            if (!from || !theirs) return false;
            // A fixed seed gives the same noise in every run, with all four channels varying.
            Uint32 seed = 0x9e3779b9u;
            for (int y = 0; y < z.sh; ++y) {
                auto* p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(from->pixels) +
                                                    static_cast<ptrdiff_t>(y) * from->pitch);
                for (int x = 0; x < z.sw; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    p[x] = seed;
                }
            }
            if (SDL_SoftStretchLinear(from.get(), nullptr, theirs.get(), nullptr) != 0)
                return false;
            std::vector<Uint32> ours(static_cast<size_t>(z.dw) * static_cast<size_t>(z.dh));
            LinearStretch(z.sw, z.sh, z.dw, z.dh)
                .rows(static_cast<const Uint32*>(from->pixels), from->pitch, 0, z.dw, 0, z.dh,
                      ours.data(), z.dw * 4);
            // Compared row by row because SDL may pad its rows while ours are packed; one
            // differing byte is enough to refuse.
            for (int y = 0; y < z.dh; ++y)
                if (std::memcmp(static_cast<const Uint8*>(theirs->pixels) +
                                    static_cast<ptrdiff_t>(y) * theirs->pitch,
                                ours.data() + static_cast<size_t>(y) * static_cast<size_t>(z.dw),
                                static_cast<size_t>(z.dw) * 4) != 0)
                    return false;
        }
        return true;
    }();
    return matches;
}

}  // namespace cake
