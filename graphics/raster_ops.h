#pragma once
// Raster operations: how a pixel being drawn combines with the pixel already
// there. One description of the 38 codes serves lines, single pixels, image
// transfers and the copy kernels; every loop picks its code once per call
// (gwgxWithRasterOp) and runs a loop compiled for that code and depth.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "graphics/graphics_types.h"

constexpr int32_t kRasterOpCount = 38;
// Stands for every code outside 0..37 once the dispatcher has seen it.
constexpr int32_t kRasterOpNone = kRasterOpCount;

// What a code does when a source pixel is copied onto a target pixel.
enum class RopKind {
    boolean,      // 0..15: a boolean combination of source and target
    transparent,  // 16..31: the same, only where the raw source pixel is not 0
    keyDiffers,   // 32: copy where the source differs from the key colour
    keyEquals,    // 34: copy where the source equals the key colour
    highlight,    // 36: as 32, and the ends of every run get the highlight colour
    nothing,      // 10, 24, 26, 33, 35, 37 and unknown codes change no pixel
};

constexpr RopKind gwgxRopKind(int32_t op) {
    if (op < 0 || op >= kRasterOpCount) return RopKind::nothing;
    if (op == 10 || op == 24 || op == 26) return RopKind::nothing;
    if (op < 16) return RopKind::boolean;
    if (op < 32) return RopKind::transparent;
    if (op == 32) return RopKind::keyDiffers;
    if (op == 34) return RopKind::keyEquals;
    if (op == 36) return RopKind::highlight;
    return RopKind::nothing;
}

// The sixteen boolean combinations of a source s and a target d.
template <int Code>
constexpr uint32_t gwgxBooleanRop(uint32_t s, uint32_t d) {
    static_assert(Code >= 0 && Code < 16);
    if constexpr (Code == 0) return s;
    if constexpr (Code == 1) return d | s;
    if constexpr (Code == 2) return d ^ s;
    if constexpr (Code == 3) return d & ~s;
    if constexpr (Code == 4) return ~s;
    if constexpr (Code == 5) return d | ~s;
    if constexpr (Code == 6) return d ^ ~s;
    if constexpr (Code == 7) return d & s;
    if constexpr (Code == 8) return 0;
    if constexpr (Code == 9) return ~d | s;
    if constexpr (Code == 10) return d;
    if constexpr (Code == 11) return ~d & s;
    if constexpr (Code == 12) return 0xFFFFFFFFu;
    if constexpr (Code == 13) return ~d | ~s;
    if constexpr (Code == 14) return ~d;
    if constexpr (Code == 15) return ~d & ~s;
}

// One raster operation, resolved at compile time.
template <int Op>
struct RasterOp {
    static constexpr RopKind kind = gwgxRopKind(Op);
    static constexpr int code = Op & 15;

    // A source pixel copied onto a target pixel (images and blits). raw is the
    // source pixel before depth conversion, src after. Returns false when the
    // target stays as it is.
    static inline bool copy(uint32_t raw, uint32_t src, uint32_t dst, uint32_t key, uint32_t mask, uint32_t& out) {
        if constexpr (kind == RopKind::boolean) {
            out = gwgxBooleanRop<code>(src, dst) & mask;
            return true;
        } else if constexpr (kind == RopKind::transparent) {
            if (raw == 0) return false;
            out = gwgxBooleanRop<code>(src, dst) & mask;
            return true;
        } else if constexpr (kind == RopKind::keyDiffers || kind == RopKind::highlight) {
            if (src == key) return false;
            out = src & mask;
            return true;
        } else if constexpr (kind == RopKind::keyEquals) {
            if (src != key) return false;
            out = src & mask;
            return true;
        } else {
            return false;
        }
    }

    // A pen colour plotted onto a target pixel (lines and single pixels).
    // Codes 16 and above never draw the back colour; codes 32 and above copy.
    // Callers map codes below 0 to 0 and above 37 to 32 first
    // (gwgxPlotRasterOp).
    static inline bool plot(uint32_t colour, uint32_t back, uint32_t dst, uint32_t mask, uint32_t& out) {
        if constexpr (Op < 16) {
            out = gwgxBooleanRop<code>(colour, dst) & mask;
            return true;
        } else {
            if (colour == back) return false;
            if constexpr (Op < 32) {
                if constexpr (Op == 24 || Op == 26) {
                    return false;
                } else {
                    if (colour == 0) return false;
                    out = gwgxBooleanRop<code>(colour, dst) & mask;
                    return true;
                }
            } else {
                out = colour & mask;
                return true;
            }
        }
    }
};

// Calls f(std::integral_constant<int, Op>{}) with op as a compile-time
// constant; codes outside 0..37 arrive as kRasterOpNone.
template <typename F>
decltype(auto) gwgxWithRasterOp(int32_t op, F&& f) {
    return [&]<int... Ops>(std::integer_sequence<int, Ops...>)->decltype(auto) {
        using Result = decltype(f(std::integral_constant<int, 0>{}));
        if constexpr (std::is_void_v<Result>) {
            const bool found = ((op == Ops ? (f(std::integral_constant<int, Ops>{}), true) : false) || ...);
            if (!found) f(std::integral_constant<int, kRasterOpNone>{});
        } else {
            Result result{};
            const bool found = ((op == Ops ? (result = f(std::integral_constant<int, Ops>{}), true) : false) || ...);
            if (!found) result = f(std::integral_constant<int, kRasterOpNone>{});
            return result;
        }
    }
    (std::make_integer_sequence<int, kRasterOpCount>{});
}

// The code the plotting of lines and pixels uses for a port's op: below 0
// plots as a copy, above 37 as the other copies of codes 32 and above.
constexpr int32_t gwgxPlotRasterOp(int32_t op) { return op < 0 ? 0 : op >= kRasterOpCount ? 32 : op; }

// Pixel stores by depth: 8-bit indices, 16-bit 5-5-5 words, 24-bit blue,
// green, red. load and store work on values 0x00RRGGBB (24 bits), the word or
// the index.
struct Pixel8 {
    static constexpr int bits = 8;
    static constexpr int bytes = 1;
    static constexpr uint32_t mask = 0xFF;
    static uint32_t load(const uint8_t* p) { return p[0]; }
    static void store(uint8_t* p, uint32_t v) { p[0] = static_cast<uint8_t>(v); }
};

struct Pixel16 {
    static constexpr int bits = 16;
    static constexpr int bytes = 2;
    static constexpr uint32_t mask = 0xFFFF;
    static uint32_t load(const uint8_t* p) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    static void store(uint8_t* p, uint32_t v) {
        const uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(p, &w, 2);
    }
};

struct Pixel24 {
    static constexpr int bits = 24;
    static constexpr int bytes = 3;
    static constexpr uint32_t mask = 0xFFFFFF;
    static uint32_t load(const uint8_t* p) { return p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16); }
    static void store(uint8_t* p, uint32_t v) {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
    }
};

// One row of 24-bit pixels: each source pixel is written where its test
// pixel differs from the key (whereDiffers) or equals it; the test row may be
// the source row itself (ops 32 and 34). A forward walk: the target may lie
// at or before the source within one bitmap.
void gwgxKeyedRow24(uint8_t* target, const uint8_t* source, const uint8_t* test, int32_t width, uint32_t key,
                    bool whereDiffers);

// Calls f(Pixel8{}), f(Pixel16{}) or f(Pixel24{}) for the depth; false for
// any other depth (f is not called).
template <typename F>
bool gwgxWithPixelDepth(int32_t bitsPerPixel, F&& f) {
    switch (bitsPerPixel) {
        case 8:
            f(Pixel8{});
            return true;
        case 16:
            f(Pixel16{});
            return true;
        case 24:
            f(Pixel24{});
            return true;
        default:
            return false;
    }
}

// The mask of a pixel value at a depth: 0xFF, 0xFFFF, else 0xFFFFFF.
constexpr uint32_t gwgxDepthMask(int32_t bitsPerPixel) {
    return bitsPerPixel == 8 ? 0xFFu : bitsPerPixel == 16 ? 0xFFFFu : 0xFFFFFFu;
}

// The per-pixel combiners with the code chosen at run time, for single pixels.
// Codes 0..15 combine; any other code gives src AND mask.
uint32_t gwgxRopPixel(int32_t op, uint32_t src, uint32_t dst, uint32_t mask);
// Codes 16..31: where src is 0 the result is dst (24 and 26 always give dst),
// else code - 16 as above; any other code gives src AND mask.
uint32_t gwgxRopPixelTransparent(int32_t op, uint32_t src, uint32_t dst, uint32_t mask);

// The copy kernels: width x height pixels from source to target under the
// raster op. Forward kernels walk each row left to right from the given pixel,
// backward ones right to left. The skips (in pixels) are added after each row
// to reach the next row's first pixel. key and highlight are the target port's
// penMask and penHighlight, packed for the target's depth.
using BlitKernel = void (*)(int32_t op, uint8_t* target, const uint8_t* source, int32_t width, int32_t height,
                            int32_t sourceSkip, int32_t targetSkip, uint32_t key, uint32_t highlight);

void gwgxBlit8To8(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t);
void gwgxBlit8To8Back(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t);
void gwgxBlit8To24(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t);
void gwgxBlit8To24Back(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t);
void gwgxBlit16To16(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t);
void gwgxBlit16To16Back(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t);
void gwgxBlit16To24(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t);
void gwgxBlit16To24Back(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t);
void gwgxBlit24To8(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t);
void gwgxBlit24To8Back(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t);
void gwgxBlit24To16(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t);
void gwgxBlit24To16Back(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t);
void gwgxBlit24To24(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t);
void gwgxBlit24To24Back(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t);

// The kernel for a pair of depths and a direction; null for pairs that have
// none (8 to 16, 16 to 8 and any other depth).
BlitKernel gwgxBlitKernel(int32_t sourceBits, int32_t targetBits, bool backward);

// The mono expansion kernels draw a mask of one byte per pixel (bit 0 set:
// ink) in two colours packed for the target's depth. Op 0 paints ink in pen
// and the rest in back; 16..31, 33 and 35 paint only the ink. On 8-bit
// targets 1..9 and 11..15 also combine the target with the raw mask byte, and
// 32 and 34 copy the raw byte where it differs from (32) or equals (34) the
// key. Every other op draws nothing. sourceSkip is in bytes, targetSkip in
// pixels, both added after each row.
using MonoKernel = void (*)(int32_t op, uint8_t* target, const uint8_t* source, int32_t width, int32_t height,
                            int32_t sourceSkip, int32_t targetSkip, uint32_t key, uint32_t pen, uint32_t back);

void gwgxBlitMonoTo8(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t,
                     uint32_t);
void gwgxBlitMonoTo16(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t,
                      uint32_t);
void gwgxBlitMonoTo24(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t,
                      uint32_t);

// The mono kernel for a target depth; null for other depths.
MonoKernel gwgxMonoKernel(int32_t targetBits);

// Replaces every pixel of the rect (bitmap coordinates, cut to the bitmap) by
// its complement: 8-bit bytes and 24-bit values; other depths stay as they are.
void gwgxInvertBitmapRect(const GrafPort* port, const Rect* rect);

// A plain byte copy; the ranges may overlap.
void gwgxCopyBytes(void* target, const void* source, int32_t count);

// Depth conversion of one pixel value between stores.
uint32_t gwgxUnpack555(uint32_t pixel);  // 16 bits to 0x00RRGGBB
uint32_t gwgxPack555(uint32_t colour);   // 0x00RRGGBB to 16 bits
