/*
 * Holds the library's shared state, g_Graphics, and the ports and bitmaps drawn through it.
 * gwgxInitDisplay builds the display bitmap, the default port that serves as a template, and the
 * screen port; gwgxInitGraphics must come after it, makes the screen port current and allocates
 * the work pools. gwgxInitPort then clones the template for each new port. Drawing code uses the
 * clip test and run fill here and reports what it changed, which reaches the kernel only for the
 * display bitmap. resetGraphicsState frees the lot and returns to the blank state.
 */
#include "graphics/ports.h"

#include <cstring>

#include "graphics/cursors.h"
#include "graphics/event_queue.h"
#include "graphics/kernel_seam.h"
#include "graphics/palette.h"
#include "graphics/patterns.h"
#include "graphics/pen.h"
#include "graphics/regions.h"

GraphicsState g_Graphics{};

namespace {

constexpr int32_t kRectPoolRects = 5000;
constexpr int32_t kGlyphWorkBytes = 20012;
constexpr int32_t kTextTableEntries = 256;

template <typename T>
T* allocZeroed(int64_t count) {
    // The size is worked out in 64 bits, so a product too big for graphicsAlloc's int32_t gives
    // null instead of a wrapped, smaller block. A count of 0 gives null too, which callers treat
    // as a failure.
    const int64_t bytes = count * static_cast<int64_t>(sizeof(T));
    if (bytes <= 0 || bytes > INT32_MAX) return nullptr;
    return static_cast<T*>(graphicsAlloc(static_cast<int32_t>(bytes)));
}

void freeBlock(void* p) {
    if (p) graphicsFree(p);
}

void freePools() {
    GraphicsState& g = g_Graphics;
    freeBlock(g.rectPool);
    freeBlock(g.glyphWork);
    freeBlock(g.glyphTable);
    freeBlock(g.widthTable);
    g.rectPool = nullptr;
    g.glyphWork = nullptr;
    g.glyphTable = nullptr;
    g.widthTable = nullptr;
    // Sizes are cleared along with the pointers, so no capacity outlives its block and a second
    // call frees nothing.
    g.rectPoolCapacity = g.glyphWorkSize = g.glyphTableSize = g.widthTableSize = 0;
}

// Fills everything but the pattern table, dash table and font, which gwgxInitDisplay attaches once
// they exist.
void fillTemplatePort(GrafPort& port, Bitmap* bitmap, int16_t width, int16_t height) {
    const Rect whole{0, 0, width, height};
    port.bitmap = bitmap;
    port.portRect = whole;
    port.position = Point{0, 0};
    // The virtual and clip rects start as the whole bitmap, so nothing on it is clipped until the
    // caller narrows them.
    port.virtualRect = whole;
    port.clipRect = whole;
    port.clipRegion = nullptr;
    port.flags = 0;
    port.backPattern = 0;
    port.backColor = 0;
    // Stored without packing for the depth. gwgxPortFillRun keeps only the low bits it needs, so
    // this value gives 0xFF at 8 bits and 0xFFFF at 16.
    port.penColor = 0xFFFFFF;
    port.penLocation = Point{0, 0};
    port.penWidth = port.penHeight = 0;
    port.penHidden = 0;
    port.rasterOp = 0;
    // With pattern 1 here and back pattern 0 above, both colours come straight from penColor and
    // backColor, with no pattern table needed.
    port.penPattern = 1;
    port.penCap = 0;
    port.penFlags = 0;
    port.dashIndex = 0;
    port.dashSegment = 0;
    port.dashRemaining = 0;
    port.textFace = 0;
    port.textUnder = 1;
    port.textScore = 1;
    port.textPath = 0;
    port.textAlignH = port.textAlignV = 0;
    port.penMask = 0;
    port.textWidth = port.textHeight = 0;
    port.textAngle = 0;
    port.textExtra = 0;
    port.spaceExtra = 0;
    port.boldExtra = 1;
    port.penHighlight = 0;
}

// The two failures are kept apart because only noPixels leaves a row table behind for
// gwgxInitBitmap to free.
enum class Attach { ok, noRowTable, noPixels };

// Gives a bitmap whose size fields are set its row table and, without external
// pixels, a zeroed pixel block. When only the block fails the row table stays
// attached with row 0 null.
Attach attachRows(Bitmap& bitmap, uint8_t* pixels, uint8_t** ownedBlock) {
    const int64_t size = static_cast<int64_t>(bitmap.height) * bitmap.rowBytes;
    uint8_t** rows = allocZeroed<uint8_t*>(bitmap.height);
    if (!rows) return Attach::noRowTable;
    bitmap.rows = rows;
    uint8_t* block = pixels;
    // ownedBlock is written only for a block allocated here, so external pixels stay the caller's
    // and are never freed through it.
    if (!block) {
        block = allocZeroed<uint8_t>(size);
        if (!block) return Attach::noPixels;
        *ownedBlock = block;
    }
    // Row i starts i * rowBytes into the block: with 1920 bytes a row, row 2 is at 3840. The
    // size_t cast matters because the product of two 16-bit values can exceed an int.
    for (int i = 0; i < bitmap.height; ++i) rows[i] = block + static_cast<size_t>(i) * bitmap.rowBytes;
    return Attach::ok;
}

}  // namespace

// Ports the caller set up earlier still point at the freed pattern table and display bitmap, so
// they need a fresh gwgxInitPort after the next start-up.
void resetGraphicsState() {
    GraphicsState& g = g_Graphics;
    resetRegionState();
    resetPaletteIndex();
    // Defined dashes and patterns are freed through their tables, so this must happen before the
    // tables are freed or cleared.
    gwgxFreeDefinedDashes(&g.dashTable);
    freePools();
    gwgxFreeDefinedPatterns(g.sharedPatterns);
    freeBlock(g.sharedPatterns);
    // The pixels are freed through displayPixelBlock, not row 0, because the rows may point at
    // memory the caller supplied; in that case this is null.
    freeBlock(g.displayPixelBlock);
    // The row table is reached through the bitmap, so it has to go first.
    if (g.displayBitmap) freeBlock(g.displayBitmap->rows);
    freeBlock(g.displayBitmap);
    freeBlock(g.defaultPort);
    freeBlock(g.screenPort);
    releaseCursorCopies();
    resetEventQueueState();
    // Clears every remaining pointer, so calling this again has nothing of g_Graphics left to free
    // twice.
    g = GraphicsState{};
}

// Messages are dropped, but callers still evaluate the arguments.
void gwgxTrace(const char*, ...) {}

void gwgxReportRect(const Rect* bitmapRect) { gwgxReportPortRect(g_Graphics.currentPort, bitmapRect); }

void gwgxReportPortRect(const GrafPort* port, const Rect* bitmapRect) {
    const GraphicsState& g = g_Graphics;
    // Drawing into an off-screen bitmap changes nothing on the display, so it leaves no dirty
    // rect.
    if (!bitmapRect || !port || !g.displayBitmap || port->bitmap != g.displayBitmap) return;
    const int32_t edges[4] = {bitmapRect->left, bitmapRect->top, bitmapRect->right, bitmapRect->bottom};
    graphicsKernel().addDirtyRect(edges);
}

void gwgxReportLocalRect(const Rect* localRect) {
    if (!localRect || !g_Graphics.currentPort) return;
    const Rect bitmapRect = gwgxLocalToBitmapRect(*g_Graphics.currentPort, *localRect);
    gwgxReportRect(&bitmapRect);
}

int32_t gwgxPtInClip(const GrafPort* port, int32_t x, int32_t y) {
    if (!port || !port->bitmap) return 0;
    const Rect& clip = port->clipRect;
    // Right and bottom edges are outside: a clip rect from 0 to 10 holds x 0 to 9.
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return 0;
    const Bitmap& bitmap = *port->bitmap;
    // The local point has to fit the bitmap's size too, before any conversion to bitmap
    // coordinates.
    if (x < 0 || x >= bitmap.width || y < 0 || y >= bitmap.height) return 0;
    // The local point may still land off the bitmap when the port is moved on it.
    const Point b = gwgxLocalToBitmap(*port, x, y);
    if (b.x < 0 || b.x >= bitmap.width || b.y < 0 || b.y >= bitmap.height) return 0;
    // The region is tested in bitmap coordinates, unlike the clip rect above. With the flag set
    // but no region attached, every point counts as clipped.
    if (port->flags & kPortClipToRegion) return port->clipRegion ? gwgxRegionHoldsPoint(port->clipRegion, b.x, b.y) : 0;
    return 1;
}

// Does no clipping: the port must have a bitmap and the whole run must lie within one row of it.
// value must already be packed for the depth.
void gwgxPortFillRun(const GrafPort* port, int32_t x, int32_t y, int32_t count, uint32_t value) {
    if (count < 1) return;
    uint8_t* p = gwgxPortPixelAddress(port, x, y);
    switch (port->bitmap->bitsPerPixel) {
        case 8:
            std::memset(p, static_cast<uint8_t>(value), static_cast<size_t>(count));
            break;
        case 16: {
            const uint16_t v = static_cast<uint16_t>(value);
            // Copied bytewise because p comes from a byte address that need not be aligned for a
            // uint16_t.
            for (int32_t i = 0; i < count; ++i) std::memcpy(p + 2 * i, &v, 2);
            break;
        }
        // Any depth other than 8 and 16 is written as three bytes a pixel, low byte first, so
        // 0x112233 is stored as 33 22 11.
        default: {
            // One pixel, then the filled part copied onto the rest, doubling each time.
            p[0] = static_cast<uint8_t>(value);
            p[1] = static_cast<uint8_t>(value >> 8);
            p[2] = static_cast<uint8_t>(value >> 16);
            const size_t total = static_cast<size_t>(count) * 3;
            size_t filled = 3;
            // For 5 pixels, 15 bytes, the filled part goes 3, 6, 12, 15. n never exceeds filled,
            // so source and target don't overlap, as memcpy requires.
            while (filled < total) {
                const size_t n = filled < total - filled ? filled : total - filled;
                std::memcpy(p + filled, p, n);
                filled += n;
            }
            break;
        }
    }
}

extern "C" {

// Takes the height before the width. Gives 1 on success and -3 on failure; blocks made before a
// failure stay in g_Graphics, where resetGraphicsState finds them. Call that before initialising
// again, since the pointers are simply overwritten here.
int32_t gwgxInitDisplay(int32_t height, int32_t width, int32_t bitsPerPixel, uint8_t* pixels) {
    gwgxTrace("InitDisplay Called - (%d, %d, %d, %X)", height, width, bitsPerPixel, pixels);
    GraphicsState& g = g_Graphics;

    g.displayBitmap = allocZeroed<Bitmap>(1);
    if (!g.displayBitmap) return -3;
    g.defaultPort = allocZeroed<GrafPort>(1);
    if (!g.defaultPort) return -3;
    g.screenPort = allocZeroed<GrafPort>(1);
    if (!g.screenPort) return -3;

    // The bitmap's fields are 16 bits wide; larger sizes can't be described.
    const int64_t rowBytes = static_cast<int64_t>(width) * (bitsPerPixel / 8);
    // The row size can fail even when the width fits: 30000 pixels at 24 bits need 90000 bytes,
    // more than the 65535 that rowBytes can hold.
    if (width < 0 || width > 0xFFFF || height < 0 || height > 0xFFFF || rowBytes < 0 || rowBytes > 0xFFFF) return -3;

    Bitmap& bitmap = *g.displayBitmap;
    bitmap.width = static_cast<uint16_t>(width);
    bitmap.height = static_cast<uint16_t>(height);
    bitmap.bitsPerPixel = static_cast<uint16_t>(bitsPerPixel);
    bitmap.rowBytes = static_cast<uint16_t>(rowBytes);
    bitmap.xRes = 1;
    bitmap.yRes = 1;
    bitmap.planes = 1;

    fillTemplatePort(*g.defaultPort, g.displayBitmap, static_cast<int16_t>(width), static_cast<int16_t>(height));

    // A height of 0 fails here, because an empty row table can't be allocated.
    if (attachRows(bitmap, pixels, &g.displayPixelBlock) != Attach::ok) return -3;
    bitmap.flags = kBitmapHasPixels;

    g.sharedPatterns = allocZeroed<PatternTable>(1);
    // Running out of memory here is not an error: without a pattern table gwgxPatternColor falls
    // back to penColor.
    if (g.sharedPatterns) {
        for (int i = 0; i < kPatternCount; ++i) g.sharedPatterns->entries[i] = builtinPattern(i);
    }

    assembleBuiltinFont(&g.fontBlock);
    g.defaultFont = &g.fontBlock.header;
    g.dashTable = builtinDashTable();
    g.defaultDashTable = &g.dashTable;

    // Set before the template is copied to the screen port below. Each clone copies these
    // pointers, not the tables, so redefining a dash in one port reaches the others.
    g.defaultPort->patterns = g.sharedPatterns;
    g.defaultPort->dashTable = g.defaultDashTable;
    g.defaultPort->font = g.defaultFont;

    for (int slot = 0; slot < kCursorSlotCount; ++slot) {
        BuiltinCursor* cursor = builtinCursor(slot);
        // A slot points into the built-in cursor's own images and masks instead of copying them.
        g.cursorSlots[slot] = CursorSlot{cursor->hotX,         cursor->hotY,       &cursor->image.header,
                                         &cursor->mask.header, cursor->image.bits, cursor->mask.bits};
    }
    g.cursorSave = g.cursorSaveStatic;
    g.cursorSaveSize = sizeof g.cursorSaveStatic;

    *g.screenPort = *g.defaultPort;
    g.protectRect = Rect{0, 0, 0, 0};
    return 1;
}

// Gives -1 until gwgxInitDisplay has made its blocks. A pool that can't be allocated still gives
// 0.
int32_t gwgxInitGraphics() {
    GraphicsState& g = g_Graphics;
    if (!g.displayBitmap || !g.defaultPort || !g.screenPort) return -1;
    g.currentPort = g.screenPort;

    // A repeated start-up replaces the pools rather than leaking them.
    freePools();
    g.rectPool = allocZeroed<Rect>(kRectPoolRects);
    // The capacity follows the pointer, so a failed pool shows up as size 0; the three blocks
    // below do the same.
    g.rectPoolCapacity = g.rectPool ? kRectPoolRects : 0;
    g.glyphWork = allocZeroed<uint8_t>(kGlyphWorkBytes);
    g.glyphWorkSize = g.glyphWork ? kGlyphWorkBytes : 0;
    g.glyphTable = allocZeroed<const uint8_t*>(kTextTableEntries);
    g.glyphTableSize = g.glyphTable ? kTextTableEntries : 0;
    g.widthTable = allocZeroed<uint32_t>(kTextTableEntries);
    g.widthTableSize = g.widthTable ? kTextTableEntries : 0;
    return 0;
}

// The caller fills in width, height and bitsPerPixel first. Existing rows are replaced without
// being freed, so close a bitmap before using it again.
int32_t gwgxInitBitmap(int32_t unused, Bitmap* bitmap) {
    gwgxTrace("InitBitmap Called - (%d, %X)", unused, bitmap);
    if (!bitmap) return -1;
    const int64_t rowBytes = static_cast<int64_t>(bitmap->bitsPerPixel / 8) * bitmap->width;
    const int64_t size = rowBytes * bitmap->height;
    // Depths below 8 bits give 0 bytes a pixel and end here, as does a zero width or height.
    if (size == 0 || rowBytes > 0xFFFF) return -3;
    const uint16_t previousRowBytes = bitmap->rowBytes;
    uint8_t** const previousRows = bitmap->rows;
    // attachRows works out the block size and row addresses from rowBytes, so this has to be set
    // first; the old value is kept for the failure path.
    bitmap->rowBytes = static_cast<uint16_t>(rowBytes);
    uint8_t* block = nullptr;
    const Attach result = attachRows(*bitmap, nullptr, &block);
    if (result != Attach::ok) {
        // A failed call leaves the record as it found it.
        if (result == Attach::noPixels) graphicsFree(bitmap->rows);
        bitmap->rows = previousRows;
        bitmap->rowBytes = previousRowBytes;
        return -3;
    }
    bitmap->flags = kBitmapHasPixels;
    return 0;
}

// For bitmaps set up by gwgxInitBitmap, where row 0 is the start of the one pixel block. A bitmap
// whose rows point at external pixels must not come here, as its memory would be freed too.
int32_t gwgxCloseBitmap(Bitmap* bitmap) {
    if (!bitmap || !bitmap->rows) return 0;
    if (bitmap->height > 0) freeBlock(bitmap->rows[0]);
    graphicsFree(bitmap->rows);
    // Makes a second close do nothing.
    bitmap->rows = nullptr;
    return 0;
}

// A shallow copy of the template: the new port shares the display bitmap, font, pattern table and
// dash table. It also becomes the current port.
void gwgxInitPort(GrafPort* port) {
    gwgxTrace("InitPort Called - (%X)", port);
    if (!port || !g_Graphics.defaultPort) return;
    *port = *g_Graphics.defaultPort;
    g_Graphics.currentPort = port;
}

// Null selects the screen port. The result is the port now current, not the one before, so call
// gwgxGetPort first to be able to restore it.
GrafPort* gwgxSetPort(GrafPort* port) {
    g_Graphics.currentPort = port ? port : g_Graphics.screenPort;
    return g_Graphics.currentPort;
}

GrafPort* gwgxGetPort(GrafPort** out) {
    if (out) *out = g_Graphics.currentPort;
    return g_Graphics.currentPort;
}

// Only the pointer changes. Rects keep their size, and colours stay packed for the old depth, so
// set them again when the depth differs.
void gwgxPortBitmap(Bitmap* bitmap) {
    if (g_Graphics.currentPort) g_Graphics.currentPort->bitmap = bitmap;
}

// Resizes portRect from its top-left; the clip rect is not adjusted.
void gwgxPortSize(int32_t width, int32_t height) {
    GrafPort* port = g_Graphics.currentPort;
    if (!port) return;
    port->portRect.right = static_cast<int16_t>(port->portRect.left + width);
    port->portRect.bottom = static_cast<int16_t>(port->portRect.top + height);
}

void gwgxSetOrigin(int32_t x, int32_t y) {
    GrafPort* port = g_Graphics.currentPort;
    gwgxTrace("Origin for Port %X set to (%d,%d)", port, x, y);
    if (!port) return;
    Rect& r = port->portRect;
    // Right and bottom come first because they need the old left and top: moving 10 to 110 to
    // origin 0 gives right = 0 + 100, and only then is left overwritten.
    r.right = static_cast<int16_t>(x + (r.right - r.left));
    r.bottom = static_cast<int16_t>(y + (r.bottom - r.top));
    r.left = static_cast<int16_t>(x);
    r.top = static_cast<int16_t>(y);
}

// Changes where the port sits on its bitmap and leaves portRect alone, whereas gwgxSetOrigin does
// the opposite.
void gwgxMovePortTo(int32_t x, int32_t y) {
    GrafPort* port = g_Graphics.currentPort;
    gwgxTrace("Port %X moved to (%d,%d)", port, x, y);
    if (!port) return;
    port->position = Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

void gwgxQueryRes(int32_t* x, int32_t* y) {
    const GrafPort* port = g_Graphics.currentPort;
    if (!port || !port->bitmap) return;
    if (x) *x = static_cast<int16_t>(port->bitmap->xRes);
    if (y) *y = static_cast<int16_t>(port->bitmap->yRes);
}

int32_t gwgxQueryError() { return 0; }

int32_t gwgxQueryGraphics() { return 0; }

// These entry points do nothing; in particular gwgxStopGraphics frees nothing, which is left to
// resetGraphicsState.
void gwgxGrafPool() {}
void gwgxSetDisplay() {}
void gwgxSetLocal() {}
void gwgxStopGraphics() {}
void gwgxMetaPath() {}
void gwgxSetVirtual() {}

}  // extern "C"
