#pragma once
// The pen of the current port: location, size, colours, raster op, dashes,
// and the colour a pattern index gives at a pixel.
#include <cstdint>
#include <cstring>

#include "graphics/graphics_types.h"

// penFlags bits.
constexpr uint16_t kPenPatterned = 1;  // the pen pattern is a table pattern
constexpr uint16_t kPenDashed = 2;
constexpr uint16_t kPenDashStyle1 = 16;  // gaps are drawn in the back pattern's colour
constexpr uint16_t kPenDashDrawn = 32;   // inside a drawn stretch of the dash

extern "C" {

void gwgxMoveTo(int32_t x, int32_t y);
void gwgxMoveRel(int32_t dx, int32_t dy);
void gwgxHidePen();
void gwgxShowPen();
int32_t gwgxQueryX();
int32_t gwgxQueryY();
void gwgxQueryPosn(int32_t* x, int32_t* y);
// Each setter returns the previous value.
int32_t gwgxRasterOp(int32_t op);
// The colour setters take 0x00RRGGBB and store it packed for the depth of the
// current port's bitmap; each returns the field's previous (packed) value.
uint32_t gwgxPenColor(uint32_t colour);
uint32_t gwgxBackColor(uint32_t colour);
uint32_t gwgxPenMask(uint32_t colour);
uint32_t gwgxPenHighlight(uint32_t colour);
uint32_t gwgxGetPenMask();
uint32_t gwgxGetPenHighlight();
void gwgxPenSize(int32_t width, int32_t height);
void gwgxPenCap(int32_t cap);
// 0..7; 0 is the solid pen. Other numbers are ignored.
void gwgxPenDash(int32_t dash);
// 0: gaps are skipped; 1: gaps take the back pattern's colour.
void gwgxDashStyle(int32_t style);
void gwgxPenNormal();
// Defines dash 1..7 of the current port's dash table from a copy of the
// definition's segments, or restores the built-in dash for null.
void gwgxDefineDash(int32_t dash, const DashEntry* definition);

}  // extern "C"

// A 0x00RRGGBB colour packed for the port's depth; other depths keep previous.
uint32_t gwgxPackColor(const GrafPort* port, uint32_t colour, uint32_t previous);

// dashSegment 0 and dashRemaining the first segment of the selected dash.
void gwgxRestartDash(GrafPort* port);

// Frees the segments of every dash defined into the table since start-up.
void gwgxFreeDefinedDashes(DashTable* table);

// The colour of table pattern index at bitmap (x, y): a 1-bit pattern takes
// byte x and bit y and gives penColor or backColor. A missing pattern gives
// penColor.
inline uint32_t gwgxPatternColor(const GrafPort* port, int32_t x, int32_t y, uint32_t index) {
    const PatternTable* table = port->patterns;
    if (!table || index >= static_cast<uint32_t>(kPatternCount) || !table->entries[index]) return port->penColor;
    const ImageBlock* pattern = &table->entries[index]->header;
    if (pattern->width == 0 || pattern->height == 0) return port->penColor;
    const uint32_t r = static_cast<uint16_t>(x + table->alignX[index]) % pattern->width;
    const uint32_t c = static_cast<uint16_t>(y + table->alignY[index]) % pattern->height;
    const uint32_t size = static_cast<uint32_t>(pattern->rowBytes) * pattern->height;
    const uint32_t offset = r * pattern->rowBytes;
    const uint8_t* bits = gwgxImageBits(pattern);
    if (pattern->bitsPerPixel == 1) {
        if (offset >= size || c >= 8) return port->backColor;
        return (bits[offset] >> c) & 1 ? port->penColor : port->backColor;
    }
    if (offset + c + 4 > size) return port->backColor;
    uint32_t word;
    std::memcpy(&word, bits + offset + c, 4);
    return word;
}

inline uint32_t gwgxPatternIndexColor(const GrafPort* port, int32_t x, int32_t y, uint32_t index) {
    if (index == 0) return port->backColor;
    if (index == 1) return port->penColor;
    return gwgxPatternColor(port, x, y, index);
}

inline uint32_t gwgxPenPatternColor(const GrafPort* port, int32_t x, int32_t y) {
    return gwgxPatternIndexColor(port, x, y, port->penPattern);
}

inline uint32_t gwgxBackPatternColor(const GrafPort* port, int32_t x, int32_t y) {
    return gwgxPatternIndexColor(port, x, y, port->backPattern);
}

// The dash state of a port while a line is drawn, kept in locals and written
// back once. A dash without segments draws every pixel.
struct DashWalker {
    const uint8_t* segments = nullptr;
    uint16_t count = 0;
    uint16_t segment = 0;
    uint16_t remaining = 0;
    uint16_t flags = 0;

    explicit DashWalker(const GrafPort& port) : segment(port.dashSegment), remaining(port.dashRemaining) {
        flags = port.penFlags;
        if (port.dashTable && port.dashIndex >= 0 && port.dashIndex < kDashCount) {
            const DashEntry& entry = port.dashTable->entries[port.dashIndex];
            if (entry.segments && entry.count > 0) {
                segments = entry.segments;
                count = entry.count;
            }
        }
    }

    // Steps once; true when the pixel lies in a drawn stretch. A remaining
    // count of 0 counts as 1, and a segment index past the count wraps.
    bool step() {
        if (!segments) return true;
        if (remaining > 1) {
            --remaining;
        } else {
            ++segment;
            if (segment >= count) segment = 0;
            flags ^= kPenDashDrawn;
            remaining = segments[segment];
        }
        return flags & kPenDashDrawn;
    }

    void store(GrafPort& port) const {
        if (!segments) return;
        port.dashSegment = segment;
        port.dashRemaining = remaining;
        port.penFlags = flags;
    }
};
