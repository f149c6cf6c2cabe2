#pragma once
// The records shared by the whole graphics library and by the code that reads
// and writes them directly (ports, bitmaps, patterns, fonts, regions).
#include <cstddef>
#include <cstdint>
#include <type_traits>

// Right and bottom are exclusive; empty when left >= right or top >= bottom.
struct Rect {
    int16_t left, top, right, bottom;
};

// Passed by value as one 32-bit word: x in the low half, y in the high half.
struct Point {
    int16_t x, y;
};

inline uint32_t gwgxPackPoint(int32_t x, int32_t y) {
    return static_cast<uint16_t>(x) | (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}

inline Point gwgxUnpackPoint(uint32_t packed) {
    return Point{static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>(packed >> 16)};
}

struct Bitmap {
    uint16_t rowBytes;  // width x bytes per pixel; rows follow each other without gaps
    uint16_t width;
    uint16_t height;
    uint16_t xRes;
    uint16_t yRes;
    uint16_t bitsPerPixel;  // 8, 16 or 24
    uint16_t planes;
    uint16_t flags;  // kBitmapHasPixels once pixels are attached
    // height row pointers into one block: rows[i] = rows[0] + i x rowBytes.
    uint8_t** rows;
};

constexpr uint16_t kBitmapHasPixels = 48;

// The header of an image held in one block; the rows follow at offset 12.
// Callers keep images in this layout, so the offsets are fixed.
struct ImageBlockHeader {
    uint16_t width;
    uint16_t height;
    uint16_t reserved;  // 0
    uint16_t rowBytes;
    uint16_t bitsPerPixel;  // 1, 8, 16 or 24
    uint16_t planes;        // 1
};
static_assert(sizeof(ImageBlockHeader) == 12);
static_assert(offsetof(ImageBlockHeader, width) == 0);
static_assert(offsetof(ImageBlockHeader, height) == 2);
static_assert(offsetof(ImageBlockHeader, reserved) == 4);
static_assert(offsetof(ImageBlockHeader, rowBytes) == 6);
static_assert(offsetof(ImageBlockHeader, bitsPerPixel) == 8);
static_assert(offsetof(ImageBlockHeader, planes) == 10);

// An image block is its header followed by the rows.
using ImageBlock = ImageBlockHeader;

inline uint8_t* gwgxImageBits(ImageBlock* image) {
    return reinterpret_cast<uint8_t*>(image) + sizeof(ImageBlockHeader);
}

inline const uint8_t* gwgxImageBits(const ImageBlock* image) {
    return reinterpret_cast<const uint8_t*>(image) + sizeof(ImageBlockHeader);
}

// An 8x8 pattern at one bit per pixel.
struct Pattern {
    ImageBlockHeader header;  // {8, 8, 0, 1, 1, 1}
    uint8_t rows[8];
};
static_assert(sizeof(Pattern) == 20);

constexpr int kPatternCount = 32;

struct PatternTable {
    Pattern* entries[kPatternCount];
    uint8_t alignX[kPatternCount];  // added to x before the pattern is indexed
    uint8_t alignY[kPatternCount];
};

struct DashEntry {
    uint16_t count;     // number of segments
    uint16_t extra;     // 0 in every built-in entry
    uint8_t* segments;  // count lengths in pixels
};

constexpr int kDashCount = 8;

struct DashTable {
    DashEntry entries[kDashCount];  // entry 0 is the solid pen
};

// The header of a "FNT1" bitmap font block; a font file is the block byte for byte.
struct FontHeader {
    char magic[4];  // "FNT1"
    uint16_t zero;
    uint16_t fixedAdvance;
    uint16_t height;
    uint16_t ascent;
    uint16_t one1;
    uint16_t one2;
    uint16_t one3;
    uint16_t firstChar;
    uint16_t lastChar;
    uint16_t zero2;
    uint32_t charTableOffset;
    uint32_t glyphOffsetTableOffset;
    uint32_t glyphBitsOffset;
};
static_assert(sizeof(FontHeader) == 36);
static_assert(offsetof(FontHeader, magic) == 0);
static_assert(offsetof(FontHeader, zero) == 4);
static_assert(offsetof(FontHeader, fixedAdvance) == 6);
static_assert(offsetof(FontHeader, height) == 8);
static_assert(offsetof(FontHeader, ascent) == 10);
static_assert(offsetof(FontHeader, one1) == 12);
static_assert(offsetof(FontHeader, one2) == 14);
static_assert(offsetof(FontHeader, one3) == 16);
static_assert(offsetof(FontHeader, firstChar) == 18);
static_assert(offsetof(FontHeader, lastChar) == 20);
static_assert(offsetof(FontHeader, zero2) == 22);
static_assert(offsetof(FontHeader, charTableOffset) == 24);
static_assert(offsetof(FontHeader, glyphOffsetTableOffset) == 28);
static_assert(offsetof(FontHeader, glyphBitsOffset) == 32);

// One entry of a font's character table.
struct FontCharEntry {
    uint16_t code;
    uint8_t width;
    uint8_t zero;
};
static_assert(sizeof(FontCharEntry) == 4);

// A region: this header, then the rects in bitmap coordinates.
struct Region {
    uint32_t allocatedSize;  // bytes of the block
    uint32_t size;           // bytes in use
    uint32_t kind;           // 1 when built by a combining operation, 0 when created empty
    Rect bounds;             // holds every rect; a region with empty bounds holds nothing
    Rect* first;
    Rect* last;  // inclusive
};

inline Rect* gwgxRegionRects(Region* region) { return reinterpret_cast<Rect*>(region + 1); }

// One polygon part: its vertices first..last (inclusive) of the packed vertex array.
struct PolyPart {
    uint16_t firstVertex;
    uint16_t lastVertex;
    Rect bounds;
};
static_assert(sizeof(PolyPart) == 12);

// A 16x16 one-bit cursor picture (outline or mask), rows of 2 bytes.
struct CursorImage {
    ImageBlockHeader header;  // {16, 16, 0, 2, 1, 1}
    uint8_t bits[32];
};

struct BuiltinCursor {
    int16_t hotX;
    int16_t hotY;
    CursorImage image;  // set bits draw the outline
    CursorImage mask;   // set bits mark the filled inside
};

struct CursorSlot {
    int16_t hotX;
    int16_t hotY;
    ImageBlock* image;
    ImageBlock* mask;
    uint8_t* imageBits;  // just behind the image's header
    uint8_t* maskBits;
};

constexpr int kCursorSlotCount = 8;

// Port flags.
constexpr uint16_t kPortClipToRegion = 0x200;
constexpr uint16_t kPortPcxGlobalRect = 2;

// The drawing state. Ports are copied whole and read and written directly by
// the toolkit, so this stays a plain record.
struct GrafPort {
    Bitmap* bitmap;
    Rect portRect;   // left/top are the origin of local coordinates
    Point position;  // where the origin lies on the bitmap
    Rect virtualRect;
    Rect clipRect;       // local coordinates
    Region* clipRegion;  // bitmap coordinates; used with kPortClipToRegion
    PatternTable* patterns;
    uint16_t flags;
    uint16_t backPattern;
    uint32_t backColor;  // packed for the bitmap's depth
    uint32_t penColor;
    Point penLocation;  // local coordinates
    int16_t penWidth;
    int16_t penHeight;
    int16_t penHidden;
    int16_t rasterOp;
    uint16_t penPattern;
    uint16_t penCap;
    uint16_t penFlags;
    int16_t dashIndex;
    uint16_t dashSegment;
    uint16_t dashRemaining;
    DashTable* dashTable;
    FontHeader* font;
    uint16_t textFace;
    uint16_t textUnder;
    uint16_t textScore;
    uint16_t textPath;
    uint16_t textAlignH;
    uint16_t textAlignV;
    uint32_t penMask;
    uint16_t textWidth;
    uint16_t textHeight;
    uint16_t textAngle;
    int16_t textExtra;
    int16_t spaceExtra;
    int16_t boldExtra;
    uint32_t penHighlight;
};
static_assert(std::is_trivially_copyable_v<GrafPort>);
static_assert(std::is_standard_layout_v<GrafPort>);
