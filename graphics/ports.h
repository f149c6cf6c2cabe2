#pragma once
// Display start-up, drawing ports, the coordinate rule and pixel access.
#include <cstdint>
#include <cstring>

#include "graphics/builtins.h"
#include "graphics/graphics_types.h"

// Everything the library keeps process-wide.
struct GraphicsState {
    GrafPort* currentPort;
    GrafPort* screenPort;
    GrafPort* defaultPort;  // the template every new port copies
    Bitmap* displayBitmap;
    uint8_t* displayPixelBlock;  // set only when the library allocated the display's pixels

    PatternTable* sharedPatterns;  // the built-in table
    BuiltinFontBlock fontBlock;
    FontHeader* defaultFont;
    DashTable dashTable;  // shared by every port made from the template
    DashTable* defaultDashTable;

    CursorSlot cursorSlots[kCursorSlotCount];
    uint8_t cursorSaveStatic[256];
    uint8_t* cursorSave;
    uint32_t cursorSaveSize;
    Rect protectRect;

    // Work pools made by gwgxInitGraphics, each with its size in elements.
    Rect* rectPool;
    int32_t rectPoolCapacity;
    uint8_t* glyphWork;
    int32_t glyphWorkSize;
    const uint8_t** glyphTable;
    int32_t glyphTableSize;
    uint32_t* widthTable;
    int32_t widthTableSize;
};

extern GraphicsState g_Graphics;

// Frees what start-up allocated and returns the library to its state before
// gwgxInitDisplay. Ports and bitmaps owned by callers are not touched.
void resetGraphicsState();

extern "C" {

int32_t gwgxInitDisplay(int32_t height, int32_t width, int32_t bitsPerPixel, uint8_t* pixels);
int32_t gwgxInitGraphics();
int32_t gwgxInitBitmap(int32_t unused, Bitmap* bitmap);
int32_t gwgxCloseBitmap(Bitmap* bitmap);
void gwgxInitPort(GrafPort* port);
GrafPort* gwgxSetPort(GrafPort* port);
GrafPort* gwgxGetPort(GrafPort** out);
void gwgxPortBitmap(Bitmap* bitmap);
void gwgxPortSize(int32_t width, int32_t height);
void gwgxSetOrigin(int32_t x, int32_t y);
void gwgxMovePortTo(int32_t x, int32_t y);
void gwgxQueryRes(int32_t* x, int32_t* y);
int32_t gwgxQueryError();
int32_t gwgxQueryGraphics();

// Kept for callers of the exported family; they do nothing.
void gwgxGrafPool();
void gwgxSetDisplay();
void gwgxSetLocal();
void gwgxStopGraphics();
void gwgxMetaPath();
void gwgxSetVirtual();

}  // extern "C"

// The trace hook. It does nothing; the set-up and geometry exports call it on entry.
void gwgxTrace(const char* format, ...);

// Reports a rect in bitmap coordinates to the kernel, but only when the
// current port draws on the display bitmap.
void gwgxReportRect(const Rect* bitmapRect);
// The same for a rect in the current port's local coordinates.
void gwgxReportLocalRect(const Rect* localRect);
// The same for a port that need not be current (a copy's target port).
void gwgxReportPortRect(const GrafPort* port, const Rect* bitmapRect);

// 1 when the local point may be drawn in the port, else 0.
int32_t gwgxPtInClip(const GrafPort* port, int32_t x, int32_t y);

// Local to bitmap coordinates and back; 16-bit arithmetic that wraps.
inline Point gwgxLocalToBitmap(const GrafPort& port, int32_t x, int32_t y) {
    return Point{static_cast<int16_t>(x + port.position.x - port.portRect.left),
                 static_cast<int16_t>(y + port.position.y - port.portRect.top)};
}

inline Point gwgxBitmapToLocal(const GrafPort& port, int32_t x, int32_t y) {
    return Point{static_cast<int16_t>(x - port.position.x + port.portRect.left),
                 static_cast<int16_t>(y - port.position.y + port.portRect.top)};
}

inline Rect gwgxLocalToBitmapRect(const GrafPort& port, const Rect& r) {
    const Point topLeft = gwgxLocalToBitmap(port, r.left, r.top);
    const Point bottomRight = gwgxLocalToBitmap(port, r.right, r.bottom);
    return Rect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

inline Rect gwgxBitmapToLocalRect(const GrafPort& port, const Rect& r) {
    const Point topLeft = gwgxBitmapToLocal(port, r.left, r.top);
    const Point bottomRight = gwgxBitmapToLocal(port, r.right, r.bottom);
    return Rect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// Pixel access at bitmap coordinates. None of these clip: callers test with
// gwgxPtInClip or clip first. 24-bit pixels are blue, green, red in memory and
// 0x00RRGGBB as values.
inline uint8_t* gwgxPortPixelAddress(const GrafPort* port, int32_t x, int32_t y) {
    const Bitmap* bitmap = port->bitmap;
    return bitmap->rows[y] + x * (bitmap->bitsPerPixel / 8);
}

inline uint32_t gwgxPortGetPixel(const GrafPort* port, int32_t x, int32_t y) {
    const uint8_t* p = gwgxPortPixelAddress(port, x, y);
    switch (port->bitmap->bitsPerPixel) {
        case 8:
            return p[0];
        case 16: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        default:
            return p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
    }
}

inline void gwgxPortSetPixel(const GrafPort* port, int32_t x, int32_t y, uint32_t value) {
    uint8_t* p = gwgxPortPixelAddress(port, x, y);
    switch (port->bitmap->bitsPerPixel) {
        case 8:
            p[0] = static_cast<uint8_t>(value);
            break;
        case 16: {
            const uint16_t v = static_cast<uint16_t>(value);
            std::memcpy(p, &v, 2);
            break;
        }
        default:
            p[0] = static_cast<uint8_t>(value);
            p[1] = static_cast<uint8_t>(value >> 8);
            p[2] = static_cast<uint8_t>(value >> 16);
            break;
    }
}

// Writes count (at least 1) pixels of one value from bitmap x, y to the right.
void gwgxPortFillRun(const GrafPort* port, int32_t x, int32_t y, int32_t count, uint32_t value);
