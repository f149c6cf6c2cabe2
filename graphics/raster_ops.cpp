/*
 * Draws source pixels onto target pixels under a numbered raster op, for 8, 16 and 24-bit stores
 * and for one-byte-per-pixel masks. The exported blit functions are thin names over two templates,
 * kernel and monoKernel, which turn away empty calls, change pixel skips into byte strides and cut
 * colours to the target depth. Those hand the op to gwgxWithRasterOp once, so that copyRows or
 * monoRows runs a loop compiled for that code, depth pair and direction. Nothing in the kernels
 * clips, so callers must pass pixels that lie inside both stores. Conversion from 8 to 24 bits
 * reads the shared palette table at the time of the call.
 */
#include "graphics/raster_ops.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/kernel_seam.h"
#include "graphics/palette.h"

namespace {

// Depth conversion of a source pixel to the target's depth.
template <typename Src, typename Dst>
struct Convert {
    static uint32_t apply(uint32_t v) {
        // Equal depths pass the value through untouched, so an 8-bit copy moves palette indices
        // and never looks at the palette.
        if constexpr (Src::bits == Dst::bits) {
            return v;
        } else if constexpr (Src::bits == 8 && Dst::bits == 24) {
            // An entry {blue, green, red, 0} read as one little-endian word is the colour.
            uint32_t colour;
            // The index is cut to 0..255 before the lookup, and the fourth byte is masked off
            // after it. An entry {0x10, 0x20, 0x30, 0} gives 0x302010.
            std::memcpy(&colour, g_PaletteColorTable[v & 0xFF], 4);
            return colour & 0xFFFFFF;
        } else if constexpr (Src::bits == 16 && Dst::bits == 24) {
            return gwgxUnpack555(v);
        } else if constexpr (Src::bits == 24 && Dst::bits == 8) {
            return gwgxNearestIndex(v);
        } else {
            // The pairs 8 to 16 and 16 to 8 have no conversion and stop the build here, so a
            // kernel for them needs a new branch first.
            static_assert(Src::bits == 24 && Dst::bits == 16);
            return gwgxPack555(v);
        }
    }
};

// Op 36: copies the non-key pixels and paints the first and last pixel of
// every horizontal and vertical run of them in the highlight colour.
template <typename P>
void highlightRows(uint8_t* t, const uint8_t* s, int32_t w, int32_t h, ptrdiff_t sStride, ptrdiff_t tStride,
                   uint32_t key, uint32_t highlight) {
    constexpr int b = P::bytes;
    // The row pass does the copying as well as the marking. In a row key, A, B, C, key the
    // highlight lands on A when the run opens and on C when the closing key is met, while B stays
    // as copied. A run of one pixel is both ends at once. Key pixels leave the target as it was.
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* sr = s + y * sStride;
        uint8_t* tr = t + y * tStride;
        bool inside = false;
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = P::load(sr + x * b);
            if (v != key) {
                P::store(tr + x * b, v);
                if (!inside) {
                    P::store(tr + x * b, highlight);
                    inside = true;
                }
            } else if (inside) {
                P::store(tr + (x - 1) * b, highlight);
                inside = false;
            }
        }
        // A run that touches the right edge meets no key pixel to close it, so its last pixel is
        // marked here.
        if (inside) P::store(tr + (w - 1) * b, highlight);
    }
    // The column pass only adds marks. It tests the source again, not the target, because the
    // target already holds highlight pixels from the row pass; the source must therefore still
    // have its original pixels at this point.
    for (int32_t x = 0; x < w; ++x) {
        bool inside = false;
        for (int32_t y = 0; y < h; ++y) {
            const uint32_t v = P::load(s + y * sStride + x * b);
            if (v != key) {
                if (!inside) {
                    P::store(t + y * tStride + x * b, highlight);
                    inside = true;
                }
            } else if (inside) {
                P::store(t + (y - 1) * tStride + x * b, highlight);
                inside = false;
            }
        }
        if (inside) P::store(t + (h - 1) * tStride + x * b, highlight);
    }
}

#if defined(__SSE2__)
// The bytes of pixels 0..3 of a 12-byte group, by which of the four are drawn (bit i: pixel i).
struct PixelGroupMasks {
    // Each 16-byte row is read with an aligned load, hence the alignment. Bytes 12 to 15 stay 0,
    // as a group has only twelve. For drawn = 5, pixels 0 and 2, bytes 0..2 and 6..8 are 0xFF.
    alignas(16) uint8_t bytes[16][16];
    constexpr PixelGroupMasks() : bytes{} {
        for (int drawn = 0; drawn < 16; ++drawn)
            for (int i = 0; i < 12; ++i) bytes[drawn][i] = (drawn >> (i / 3)) & 1 ? 0xFF : 0;
    }
};
constexpr PixelGroupMasks kPixelGroupMasks;
#endif

// The new target value of a transparent or key-colour op, without a branch
// on the pixels: raw is the source pixel as read, src after conversion.
template <int Op>
inline uint32_t selected(uint32_t raw, uint32_t src, uint32_t dst, uint32_t key, uint32_t mask) {
    using R = RasterOp<Op>;
    uint32_t drawn, out = src & mask;
    if constexpr (R::kind == RopKind::keyDiffers) {
        // The key is packed for the target's depth, so it is compared with the converted pixel.
        drawn = src != key;
    } else if constexpr (R::kind == RopKind::keyEquals) {
        drawn = src == key;
    } else {
        static_assert(R::kind == RopKind::transparent);
        // Transparency looks at the pixel before conversion: palette index 0 is skipped whatever
        // colour its entry holds.
        drawn = raw != 0;
        out = gwgxBooleanRop<R::code>(src, dst) & mask;
    }
    // Subtracting 1 from 0 gives all ones and subtracting 0 gives zero, so the next line takes
    // either out or dst whole.
    const uint32_t select = 0u - drawn;
    return (out & select) | (dst & ~select);
}

// All rows of one kernel call under one raster op. Row starts are the first
// pixel the walk meets: the leftmost going forward, the rightmost backward.
template <int Op, typename Src, typename Dst, int Dir>
void copyRows(uint8_t* t, const uint8_t* s, int32_t w, int32_t h, ptrdiff_t sStride, ptrdiff_t tStride, uint32_t key,
              uint32_t highlight) {
    using R = RasterOp<Op>;
    if constexpr (R::kind == RopKind::nothing) {
        return;
    } else if constexpr (R::kind == RopKind::highlight) {
        // Only the forward kernels from 16 to 16 and 24 to 24 bits draw op 36; under the other
        // kernels it changes nothing.
        if constexpr (Dir > 0 && Src::bits == Dst::bits && Src::bits != 8)
            highlightRows<Dst>(t, s, w, h, sStride, tStride, key, highlight);
        return;
    } else if constexpr (Op == 0 && Src::bits == Dst::bits) {
        // Whole rows at once; memmove keeps a row that overlaps itself right.
        const size_t rowBytes = static_cast<size_t>(w) * Dst::bytes;
        // A backward call is given the rightmost pixel, but memmove needs the leftmost byte. With
        // w = 10 at 24 bits the start moves back 27 bytes.
        const ptrdiff_t back = Dir > 0 ? 0 : static_cast<ptrdiff_t>(w - 1) * Dst::bytes;
        for (int32_t y = 0; y < h; ++y) std::memmove(t + y * tStride - back, s + y * sStride - back, rowBytes);
    } else if constexpr (Op == 0 && Dir > 0 && Dst::bits == 24) {
        // Each pixel stored as a whole word whose fourth byte the next pixel
        // overwrites; the last pixel of a row is stored as its three bytes.
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* sp = s + y * sStride;
            uint8_t* tp = t + y * tStride;
            // The spare fourth byte lands on the blue byte of the right-hand neighbour. That is
            // harmless only because the neighbour is written afterwards; a walk to the left would
            // spoil a finished pixel, so backward calls do not come here.
            for (int32_t x = 0; x < w - 1; ++x, sp += Src::bytes, tp += 3) {
                const uint32_t colour = Convert<Src, Dst>::apply(Src::load(sp));
                std::memcpy(tp, &colour, 4);
            }
            Dst::store(tp, Convert<Src, Dst>::apply(Src::load(sp)));
        }
    } else if constexpr ((R::kind == RopKind::keyDiffers || R::kind == RopKind::keyEquals) && Dir > 0 &&
                         Src::bits == 24 && Dst::bits == 24) {
        // The source row serves as its own test row. gwgxKeyedRow24 walks towards higher
        // addresses, so only forward calls may use it; backward ones take the branch below.
        for (int32_t y = 0; y < h; ++y)
            gwgxKeyedRow24(t + y * tStride, s + y * sStride, s + y * sStride, w, key, R::kind == RopKind::keyDiffers);
    } else if constexpr (R::kind == RopKind::transparent || R::kind == RopKind::keyDiffers ||
                         R::kind == RopKind::keyEquals) {
        // Whether a pixel is drawn follows the picture, not a pattern the
        // branch predictor could learn: every pixel is stored, the skipped
        // ones with the value they had.
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* sp = s + y * sStride;
            uint8_t* tp = t + y * tStride;
            int32_t x = 0;
            if constexpr (Src::bits == 24 && Dst::bits == 24) {
                // Pixels read as whole words (all but a row's last, whose word
                // would reach past it) and stored as their three bytes.
                for (; x < w - 1; ++x, sp += Dir * 3, tp += Dir * 3) {
                    uint32_t raw, dst;
                    std::memcpy(&raw, sp, 4);
                    std::memcpy(&dst, tp, 4);
                    // The fourth byte belongs to a neighbouring pixel. Left in, it would make a
                    // zero pixel look non-zero and get drawn.
                    raw &= 0xFFFFFF;
                    const uint32_t value = selected<Op>(raw, raw, dst & 0xFFFFFF, key, 0xFFFFFF);
                    std::memcpy(tp, &value, 3);
                }
            }
            // Finishes the one pixel the 24-bit loop leaves, and does the whole row for other
            // depth pairs, where x is still 0.
            for (; x < w; ++x, sp += Dir * Src::bytes, tp += Dir * Dst::bytes) {
                const uint32_t raw = Src::load(sp);
                Dst::store(tp, selected<Op>(raw, Convert<Src, Dst>::apply(raw), Dst::load(tp), key, Dst::mask));
            }
        }
    } else {
        // What remains are the boolean codes, and code 0 where no quicker loop took it:
        // conversions down to 8 or 16 bits and backward conversions. R::copy returns true for each
        // of these, so every pixel is stored.
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* sp = s + y * sStride;
            uint8_t* tp = t + y * tStride;
            for (int32_t x = 0; x < w; ++x, sp += Dir * Src::bytes, tp += Dir * Dst::bytes) {
                const uint32_t raw = Src::load(sp);
                uint32_t out;
                if (R::copy(raw, Convert<Src, Dst>::apply(raw), Dst::load(tp), key, Dst::mask, out))
                    Dst::store(tp, out);
            }
        }
    }
}

template <typename Src, typename Dst, int Dir>
void kernel(int32_t op, uint8_t* target, const uint8_t* source, int32_t width, int32_t height, int32_t sourceSkip,
            int32_t targetSkip, uint32_t key, uint32_t highlight) {
    if (!target || !source || width < 1 || height < 1) return;
    // The skip counts from the pixel after the last one walked, so a stride is the signed width
    // plus the skip. For width 10 at 24 bits, a forward skip of 6 gives 48 bytes and a backward
    // skip of -6 gives -48, one row up.
    const ptrdiff_t sStride = (static_cast<ptrdiff_t>(Dir) * width + sourceSkip) * Src::bytes;
    const ptrdiff_t tStride = (static_cast<ptrdiff_t>(Dir) * width + targetSkip) * Dst::bytes;
    // Pixels loaded at the target's depth have no bits above it, so a key with stray high bits
    // would never match one.
    key &= Dst::mask;
    highlight &= Dst::mask;
    // The inner op is an integral_constant that hides the number, which is how its value can be a
    // template argument. Codes outside 0..37 arrive as kRasterOpNone and draw nothing.
    gwgxWithRasterOp(op, [&](auto op) {
        copyRows<decltype(op)::value, Src, Dst, Dir>(target, source, width, height, sStride, tStride, key, highlight);
    });
}

// All rows of one mono kernel call under one raster op.
template <int Op, typename Dst>
void monoRows(uint8_t* t, const uint8_t* s, int32_t w, int32_t h, ptrdiff_t sStride, ptrdiff_t tStride, uint32_t key,
              uint32_t pen, uint32_t back) {
    // Codes do not mean the same here as in copyRows: 24, 26, 33 and 35 change no pixel there but
    // paint the ink here.
    constexpr bool inkOnly = (Op >= 16 && Op <= 31) || Op == 33 || Op == 35;
    constexpr bool combines = Dst::bits == 8 && Op >= 1 && Op <= 15 && Op != 10;
    constexpr bool keyed = Dst::bits == 8 && (Op == 32 || Op == 34);
    if constexpr (Op == 0) {
        for (int32_t y = 0; y < h; ++y, s += sStride, t += tStride)
            for (int32_t x = 0; x < w; ++x) Dst::store(t + x * Dst::bytes, (s[x] & 1) ? pen : back);
    } else if constexpr (inkOnly) {
        for (int32_t y = 0; y < h; ++y, s += sStride, t += tStride)
            for (int32_t x = 0; x < w; ++x)
                if (s[x] & 1) Dst::store(t + x * Dst::bytes, pen);
    } else if constexpr (combines) {
        // The mask byte itself is combined, not pen or back. Under op 2 a mask byte of 1 turns a
        // target byte 0x0A into 0x0B.
        for (int32_t y = 0; y < h; ++y, s += sStride, t += tStride)
            for (int32_t x = 0; x < w; ++x) t[x] = static_cast<uint8_t>(gwgxBooleanRop<Op>(s[x], t[x]));
    } else if constexpr (keyed) {
        for (int32_t y = 0; y < h; ++y, s += sStride, t += tStride)
            for (int32_t x = 0; x < w; ++x)
                if ((s[x] == key) == (Op == 34)) t[x] = s[x];
    }
}

template <typename Dst>
void monoKernel(int32_t op, uint8_t* target, const uint8_t* source, int32_t width, int32_t height, int32_t sourceSkip,
                int32_t targetSkip, uint32_t key, uint32_t pen, uint32_t back) {
    if (!target || !source || width < 1 || height < 1) return;
    // The mask has one byte per pixel, so only the target stride is scaled by depth. Width 8 with
    // skips 0 and 2 gives strides of 8 and, at 24 bits, 30 bytes.
    const ptrdiff_t sStride = static_cast<ptrdiff_t>(width) + sourceSkip;
    const ptrdiff_t tStride = (static_cast<ptrdiff_t>(width) + targetSkip) * Dst::bytes;
    pen &= Dst::mask;
    back &= Dst::mask;
    gwgxWithRasterOp(op, [&](auto op) {
        monoRows<decltype(op)::value, Dst>(target, source, width, height, sStride, tStride, key, pen, back);
    });
}

constexpr uint32_t kAllBits = 0xFFFFFFFFu;

// The run-time twin of gwgxBooleanRop. The two lists must stay in step, or single pixels and
// kernels would draw the same code differently. Complements set bits above the pixel's depth, so
// callers mask the result. The default stands for code 15; both callers pass only 0..15.
uint32_t booleanRop(int32_t code, uint32_t s, uint32_t d) {
    switch (code) {
        case 0:
            return s;
        case 1:
            return d | s;
        case 2:
            return d ^ s;
        case 3:
            return d & ~s;
        case 4:
            return ~s;
        case 5:
            return d | ~s;
        case 6:
            return d ^ ~s;
        case 7:
            return d & s;
        case 8:
            return 0;
        case 9:
            return ~d | s;
        case 10:
            return d;
        case 11:
            return ~d & s;
        case 12:
            return kAllBits;
        case 13:
            return ~d | ~s;
        case 14:
            return ~d;
        default:
            return ~d & ~s;
    }
}

}  // namespace

void gwgxKeyedRow24(uint8_t* target, const uint8_t* source, const uint8_t* test, int32_t width, uint32_t key,
                    bool whereDiffers) {
    // The pixel tests below build values of three bytes, so a key with a fourth byte set would
    // never match.
    key &= 0xFFFFFF;
    int32_t x = 0;
#if defined(__SSE2__)
    // Four pixels at a time: the test pixels are compared byte by byte with
    // the key repeated, a pixel is the key where its three bytes all are, and
    // the drawn pixels are blended in.
    // The key repeated from each of a pixel's three bytes on.
    alignas(16) uint8_t pattern[3][16];
    // Sixteen is not a multiple of three, so consecutive 16-byte loads start at a different byte
    // of a pixel: byte 16 is a green one and byte 32 a red one. Phases 1 and 2 rotate the key to
    // suit. For key 0x112233, phase 0 begins 33 22 11 and phase 1 begins 22 11 33.
    for (int phase = 0; phase < 3; ++phase)
        for (int i = 0; i < 16; ++i) pattern[phase][i] = uint8_t(key >> (8 * ((i + phase) % 3)));
    const auto keyBytes = [&](int phase) { return _mm_load_si128(reinterpret_cast<const __m128i*>(pattern[phase])); };
    const __m128i key0 = keyBytes(0), key1 = keyBytes(1), key2 = keyBytes(2);
    const auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    // Four pixels' twelve bytes, never reaching past them.
    const auto load12 = [](const uint8_t* p) {
        int32_t last;
        std::memcpy(&last, p + 8, 4);
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_cvtsi32_si128(last));
    };
    // Writes eight bytes and then four, so the pixel after the group is not touched even at the
    // end of a row.
    const auto store12 = [](uint8_t* p, __m128i v) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
        const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(v, 8));
        std::memcpy(p + 8, &last, 4);
    };
    // Gives one bit per matching byte, widened to 64 bits so that three results can be shifted
    // together into one 48-bit value.
    const auto equalBytes = [&](__m128i bytes, __m128i keys) {
        return uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, keys))));
    };
    const auto fourPixels = [&](int32_t at) {
        // load12 fills the upper four bytes with zeros, which would match a key byte of 0, so
        // their bits are dropped.
        const uint32_t equal = uint32_t(equalBytes(load12(test + at), key0)) & 0xFFF;
        // A bit survives where its own byte and the next two all match, which is meaningful at
        // bits 0, 3, 6 and 9, the pixel starts. The next line gathers those into bits 0..3. With
        // pixels 1 and 3 equal to the key, equal is 0xE38, whole is 0x208 and isKey is 10; for
        // whereDiffers, drawn is then 5.
        const uint32_t whole = equal & (equal >> 1) & (equal >> 2);
        const uint32_t isKey = (whole & 1) | ((whole >> 2) & 2) | ((whole >> 4) & 4) | ((whole >> 6) & 8);
        const uint32_t drawn = whereDiffers ? isKey ^ 15 : isKey;
        if (drawn == 0) return;
        const __m128i select = _mm_load_si128(reinterpret_cast<const __m128i*>(kPixelGroupMasks.bytes[drawn]));
        // Pixels that are not drawn are written back with the value just read from the target.
        store12(target + at, _mm_or_si128(_mm_and_si128(select, load12(source + at)),
                                          _mm_andnot_si128(select, load12(target + at))));
    };
    // Sixteen pixels whose bytes all differ from the key's, or all equal
    // them, are copied or skipped whole: pictures are mostly such stretches.
    constexpr uint64_t kAllBytes = 0xFFFFFFFFFFFFull;
    for (; x + 16 <= width; x += 16) {
        const int32_t at = x * 3;
        // Bit n stands for byte n of the 48 that hold these sixteen pixels.
        const uint64_t equal = equalBytes(load(test + at), key0) | equalBytes(load(test + at + 16), key1) << 16 |
                               equalBytes(load(test + at + 32), key2) << 32;
        // When drawing where pixels differ, no matching byte at all proves that no pixel is the
        // key; when drawing where they equal it, all 48 must match. The opposite extreme falls
        // through both tests and leaves the target alone.
        if (equal == (whereDiffers ? 0 : kAllBytes)) {
            for (int32_t part = 0; part < 48; part += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(target + at + part), load(source + at + part));
        } else if (equal != (whereDiffers ? kAllBytes : 0)) {
            // Mixed stretches are settled pixel by pixel. A pixel that shares just one or two
            // bytes with the key also ends up here and counts as different.
            for (int32_t part = 0; part < 48; part += 12) fourPixels(at + part);
        }
    }
    for (; x + 4 <= width; x += 4) fourPixels(x * 3);
#endif
    // Takes the last zero to three pixels, or the whole row where SSE2 is not available.
    for (; x < width; ++x) {
        const uint8_t* t = test + x * 3;
        const bool isKey = (uint32_t(t[0]) | uint32_t(t[1]) << 8 | uint32_t(t[2]) << 16) == key;
        if (isKey != whereDiffers) std::memcpy(target + x * 3, source + x * 3, 3);
    }
}

// Each five-bit part moves to the top of its byte and the low three bits stay 0, so 0x7FFF becomes
// 0xF8F8F8 and not full white. Bit 15 is ignored.
uint32_t gwgxUnpack555(uint32_t pixel) {
    return ((pixel & 0x7C00) << 9) | ((pixel & 0x03E0) << 6) | ((pixel & 0x001F) << 3);
}

// The low three bits of each part are cut off, not rounded: 0x0A0B0C gives 0x0421. A value made by
// gwgxUnpack555 packs back to the same fifteen bits.
uint32_t gwgxPack555(uint32_t colour) {
    return (((colour >> 19) & 0x1F) << 10) | (((colour >> 11) & 0x1F) << 5) | ((colour >> 3) & 0x1F);
}

uint32_t gwgxRopPixel(int32_t op, uint32_t src, uint32_t dst, uint32_t mask) {
    // The mask matters for codes that complement: op 4 with src 0x0F and mask 0xFF gives 0xF0.
    if (op >= 0 && op < 16) return booleanRop(op, src, dst) & mask;
    return src & mask;
}

uint32_t gwgxRopPixelTransparent(int32_t op, uint32_t src, uint32_t dst, uint32_t mask) {
    if (op < 16 || op > 31) return src & mask;
    // Codes 24 and 26 must leave before the call below, where 24 would become code 8 and write 0.
    if (src == 0 || op == 24 || op == 26) return dst & mask;
    // Op 18 becomes code 2, so src 3 and dst 5 give 6.
    return booleanRop(op - 16, src, dst) & mask;
}

// Each use makes one function with the BlitKernel signature, so its address fits the table in
// gwgxBlitKernel. A new pair needs its forward and backward line here and an entry there.
#define MORROWFEN_KERNEL(name, Src, Dst, Dir)                                                                   \
    void name(int32_t op, uint8_t* target, const uint8_t* source, int32_t width, int32_t height, int32_t sSkip, \
              int32_t tSkip, uint32_t key, uint32_t highlight) {                                                \
        kernel<Src, Dst, Dir>(op, target, source, width, height, sSkip, tSkip, key, highlight);                 \
    }

MORROWFEN_KERNEL(gwgxBlit8To8, Pixel8, Pixel8, 1)
MORROWFEN_KERNEL(gwgxBlit8To8Back, Pixel8, Pixel8, -1)
MORROWFEN_KERNEL(gwgxBlit8To24, Pixel8, Pixel24, 1)
MORROWFEN_KERNEL(gwgxBlit8To24Back, Pixel8, Pixel24, -1)
MORROWFEN_KERNEL(gwgxBlit16To16, Pixel16, Pixel16, 1)
MORROWFEN_KERNEL(gwgxBlit16To16Back, Pixel16, Pixel16, -1)
MORROWFEN_KERNEL(gwgxBlit16To24, Pixel16, Pixel24, 1)
MORROWFEN_KERNEL(gwgxBlit16To24Back, Pixel16, Pixel24, -1)
MORROWFEN_KERNEL(gwgxBlit24To8, Pixel24, Pixel8, 1)
MORROWFEN_KERNEL(gwgxBlit24To8Back, Pixel24, Pixel8, -1)
MORROWFEN_KERNEL(gwgxBlit24To16, Pixel24, Pixel16, 1)
MORROWFEN_KERNEL(gwgxBlit24To16Back, Pixel24, Pixel16, -1)
MORROWFEN_KERNEL(gwgxBlit24To24, Pixel24, Pixel24, 1)
MORROWFEN_KERNEL(gwgxBlit24To24Back, Pixel24, Pixel24, -1)

#undef MORROWFEN_KERNEL

void gwgxBlitMonoTo8(int32_t op, uint8_t* target, const uint8_t* source, int32_t width, int32_t height,
                     int32_t sourceSkip, int32_t targetSkip, uint32_t key, uint32_t pen, uint32_t back) {
    // The three mono exports differ only in the pixel type, which sets the target's step, store
    // and colour mask.
    monoKernel<Pixel8>(op, target, source, width, height, sourceSkip, targetSkip, key, pen, back);
}

void gwgxBlitMonoTo16(int32_t op, uint8_t* target, const uint8_t* source, int32_t width, int32_t height,
                      int32_t sourceSkip, int32_t targetSkip, uint32_t key, uint32_t pen, uint32_t back) {
    monoKernel<Pixel16>(op, target, source, width, height, sourceSkip, targetSkip, key, pen, back);
}

void gwgxBlitMonoTo24(int32_t op, uint8_t* target, const uint8_t* source, int32_t width, int32_t height,
                      int32_t sourceSkip, int32_t targetSkip, uint32_t key, uint32_t pen, uint32_t back) {
    monoKernel<Pixel24>(op, target, source, width, height, sourceSkip, targetSkip, key, pen, back);
}

MonoKernel gwgxMonoKernel(int32_t targetBits) {
    switch (targetBits) {
        case 8:
            return gwgxBlitMonoTo8;
        case 16:
            return gwgxBlitMonoTo16;
        case 24:
            return gwgxBlitMonoTo24;
        default:
            // The caller must test for null before calling through the result.
            return nullptr;
    }
}

BlitKernel gwgxBlitKernel(int32_t sourceBits, int32_t targetBits, bool backward) {
    struct Entry {
        int32_t source, target;
        BlitKernel forward, back;
    };
    // Source and target depths must both match an entry; the direction then picks one of its two
    // functions.
    static constexpr Entry kernels[] = {
        {8, 8, gwgxBlit8To8, gwgxBlit8To8Back},       {8, 24, gwgxBlit8To24, gwgxBlit8To24Back},
        {16, 16, gwgxBlit16To16, gwgxBlit16To16Back}, {16, 24, gwgxBlit16To24, gwgxBlit16To24Back},
        {24, 8, gwgxBlit24To8, gwgxBlit24To8Back},    {24, 16, gwgxBlit24To16, gwgxBlit24To16Back},
        {24, 24, gwgxBlit24To24, gwgxBlit24To24Back},
    };
    for (const Entry& e : kernels)
        if (e.source == sourceBits && e.target == targetBits) return backward ? e.back : e.forward;
    return nullptr;
}

void gwgxInvertBitmapRect(const GrafPort* port, const Rect* rect) {
    if (!port || !rect || !port->bitmap || !port->bitmap->rows) return;
    const Bitmap& bitmap = *port->bitmap;
    if (bitmap.bitsPerPixel != 8 && bitmap.bitsPerPixel != 24) return;
    // The rect is cut to the bitmap before any row pointer is read; right and bottom are
    // exclusive.
    const int32_t left = std::max<int32_t>(rect->left, 0), top = std::max<int32_t>(rect->top, 0);
    const int32_t right = std::min<int32_t>(rect->right, bitmap.width);
    const int32_t bottom = std::min<int32_t>(rect->bottom, bitmap.height);
    // After cutting, a rect that is empty, reversed or wholly outside the bitmap has no width or
    // no height left.
    if (left >= right || top >= bottom) return;
    const int32_t bytes = bitmap.bitsPerPixel / 8;
    for (int32_t y = top; y < bottom; ++y) {
        uint8_t* p = bitmap.rows[y] + left * bytes;
        // Complementing each byte complements a 24-bit value too, so one loop serves both depths,
        // and a second call with the same rect restores the picture.
        for (int32_t i = 0, n = (right - left) * bytes; i < n; ++i) p[i] = static_cast<uint8_t>(~p[i]);
    }
}

void gwgxCopyBytes(void* target, const void* source, int32_t count) {
    // The count is checked before the cast, since a negative one would become a huge size.
    if (target && source && count > 0) std::memmove(target, source, static_cast<size_t>(count));
}
