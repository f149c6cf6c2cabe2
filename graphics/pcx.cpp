/*
 * Decodes run-length PCX pictures into the current port and encodes a rectangle of that port back
 * to a PCX file. The drawing entry points meet in drawPicture, which checks the header with
 * parseHeader, pulls one scan line at a time through RunReader and hands each to gwgxWriteImage;
 * only the route through gwgxDrawPCXFile supplies a palette. The info functions copy out the
 * header and palette without drawing. Palettes in memory are red, green, blue triples of 16-bit
 * values with the colour in the high byte, while the file holds one byte a value. Drawing and
 * writing need a current port with a bitmap and return 0 without one.
 */
#include "graphics/pcx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/images.h"
#include "graphics/kernel_seam.h"
#include "graphics/ports.h"
#include "platform/file_streams.h"

namespace {

constexpr int32_t kPaletteEntries = 256;
constexpr int32_t kTrailingPaletteSize = 1 + kPaletteEntries * 3;  // the marker 12, then red, green, blue
constexpr uint8_t kTrailingPaletteMarker = 12;
// The count shares its byte with the two set top bits that mark a run, so six bits are left: 192 |
// 63 is 255.
constexpr int32_t kMaxRunCount = 63;

uint16_t u16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void putU16(uint8_t* p, int32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Reads the first three bytes unchecked, so callers make sure that a whole header is there first.
bool isRunLengthPcx(const uint8_t* header) { return header[0] == 10 && header[2] == 1; }

// True when the bytes end with a 256-colour palette after the header.
bool hasTrailingPalette(const uint8_t* data, size_t size) {
    // The size is tested first because the subtraction below is unsigned and would wrap on a short
    // buffer.
    return size >= size_t(kPcxHeaderSize + kTrailingPaletteSize) &&
           data[size - kTrailingPaletteSize] == kTrailingPaletteMarker;
}

// Entries 0-15 from the header's 16-colour palette, each value times 256.
void headerPalette(const uint8_t* header, uint16_t* palette) {
    // Only the first 48 values are set; entries 16 to 255 keep what the caller had in them.
    for (int32_t i = 0; i < 16 * 3; ++i) palette[i] = static_cast<uint16_t>(header[16 + i] << 8);
}

// Expects the address after the marker byte, with 768 bytes behind it.
void trailingPalette(const uint8_t* bytes, uint16_t* palette) {
    for (int32_t i = 0; i < kPaletteEntries * 3; ++i) palette[i] = static_cast<uint16_t>(bytes[i] << 8);
}

// What a header describes, once it has been checked.
struct PcxLayout {
    int32_t width;
    int32_t rows;
    int32_t bitsPerPixel;
    int32_t planes;
    int32_t bytesPerLine;
    int32_t scanLine;  // planes x bytes per line
};

// Checks everything the decoder relies on: a run-length PCX of 8, 16 or 24
// bits per pixel and plane, 1 to 4 planes, bounds in order and no larger
// than a rect can hold, and a plane's bytes per line that hold a whole row.
bool parseHeader(const uint8_t* h, PcxLayout& layout) {
    if (!isRunLengthPcx(h)) return false;
    const int32_t bits = h[3];
    if (bits != 8 && bits != 16 && bits != 24) return false;
    const int32_t xmin = u16At(h + 4), ymin = u16At(h + 6), xmax = u16At(h + 8), ymax = u16At(h + 10);
    if (xmax < xmin || ymax < ymin) return false;
    // The bounds are inclusive: xmin 0 and xmax 319 give a width of 320.
    const int32_t width = xmax - xmin + 1, rows = ymax - ymin + 1;
    if (width > INT16_MAX || rows > INT16_MAX) return false;
    const int32_t planes = h[65];
    if (planes < 1 || planes > 4) return false;
    const int32_t bytesPerLine = u16At(h + 66);
    // A row of 5 pixels at 24 bits needs 120 bits, so anything under 15 bytes per line is refused.
    if (int64_t(bytesPerLine) * 8 < int64_t(width) * bits) return false;
    layout = PcxLayout{width, rows, bits, planes, bytesPerLine, planes * bytesPerLine};
    return true;
}

// Run-length decoding that never leaves its data or its line.
struct RunReader {
    // Moves on across calls, so each line starts where the one before it stopped reading.
    const uint8_t* p;
    const uint8_t* end;

    // Fills one scan line; false when the data ends first. A run is cut at
    // the end of the line.
    bool line(uint8_t* out, int32_t n) {
        int32_t i = 0;
        while (i < n) {
            if (p >= end) return false;
            const uint8_t b = *p++;
            // Bytes below 192 stand for themselves; a higher one carries a run count in its low
            // six bits and is followed by the value to repeat.
            if (b < 192) {
                out[i++] = b;
                continue;
            }
            if (p >= end) return false;
            const uint8_t value = *p++;
            // With 2 bytes of the line left, 197 asks for 5 copies and gets 2; the other 3 are
            // dropped, not carried into the next line. A count byte of 192 writes nothing, yet the
            // loop still ends because two input bytes were used up.
            const int32_t count = std::min<int32_t>(b & 63, n - i);
            std::memset(out + i, value, static_cast<size_t>(count));
            i += count;
        }
        return true;
    }
};

// Decodes the picture row by row into the current port through
// gwgxWriteImage. With a palette, an 8-bit picture on a 24-bit port is
// expanded to blue, green, red through it.
int32_t drawPicture(const uint8_t* data, size_t size, const Point* point, const uint16_t* palette) {
    GrafPort* port = g_Graphics.currentPort;
    if (!port || !port->bitmap || !data || size < size_t(kPcxHeaderSize)) return 0;
    PcxLayout layout;
    if (!parseHeader(data, layout)) return 0;

    const bool expand = palette && port->bitmap->bitsPerPixel == 24 && layout.bitsPerPixel == 8;
    const int32_t rowDepth = expand ? 24 : layout.bitsPerPixel;
    const int32_t rowBytes = expand ? layout.bytesPerLine * 3 : layout.bytesPerLine;
    // Room for the expanded scan line and for every pixel the row claims.
    const int64_t drawnBytes = int64_t(layout.width) * rowDepth / 8;
    const int64_t bufferBytes = std::max<int64_t>(int64_t(layout.scanLine) * (expand ? 3 : 1), drawnBytes);
    // The row's byte count is stored in a 16-bit field, so an expanded picture may have at most
    // 21845 bytes per line (65535 / 3). The extra 12 bytes hold the block's header.
    if (rowBytes > 0xFFFF || bufferBytes + 12 > INT32_MAX) return 0;
    auto* row = static_cast<ImageBlock*>(graphicsAlloc(static_cast<int32_t>(bufferBytes + 12)));
    if (!row) return 0;
    *row = ImageBlockHeader{
        static_cast<uint16_t>(layout.width), 1, 0, static_cast<uint16_t>(rowBytes), static_cast<uint16_t>(rowDepth),
        static_cast<uint16_t>(layout.planes)};
    uint8_t* bits = gwgxImageBits(row);

    // Without a point the picture starts at the top left of the clip rect.
    const Point at = point ? *point : Point{port->clipRect.left, port->clipRect.top};
    // The palette that may follow the picture is not picture data.
    const size_t dataEnd = hasTrailingPalette(data, size) ? size - kTrailingPaletteSize : size;
    RunReader reader{data + kPcxHeaderSize, data + dataEnd};
    for (int32_t y = 0; y < layout.rows; ++y) {
        // Data that ends early stops the drawing; the rows already drawn stay and the result is
        // still 1.
        if (!reader.line(bits, layout.scanLine)) break;
        if (expand) {
            // The line is expanded in place, so it runs from the last byte to the first: byte 5
            // becomes bytes 15 to 17, and going upwards would overwrite indices not yet read.
            for (int32_t i = layout.scanLine - 1; i >= 0; --i) {
                const uint16_t* entry = palette + bits[i] * 3;
                uint8_t* out = bits + i * 3;
                out[2] = static_cast<uint8_t>(entry[0] >> 8);
                out[1] = static_cast<uint8_t>(entry[1] >> 8);
                out[0] = static_cast<uint8_t>(entry[2] >> 8);
            }
        }
        const int32_t top = at.y + y;
        // The rect's bottom, top + 1, must still fit in 16 bits, so 32766 is the last row that can
        // be drawn.
        if (top >= INT16_MAX) break;
        const Rect rect{at.x, static_cast<int16_t>(top),
                        static_cast<int16_t>(std::min<int32_t>(at.x + layout.width, INT16_MAX)),
                        static_cast<int16_t>(top + 1)};
        gwgxWriteImage(&rect, row);
    }
    graphicsFree(row);
    return 1;
}

// The whole file in one graphics heap block, or null.
uint8_t* readWholeFile(const char* path, size_t* size) {
    platform::FileStream* file = platform::FileStreamOpen(path, platform::FileAccess::read);
    if (!file) return nullptr;
    const int64_t length = platform::FileStreamSize(file);
    uint8_t* data = nullptr;
    // An empty file is refused, as is one whose length does not fit the allocator's 32-bit size.
    if (length > 0 && length < INT32_MAX) {
        data = static_cast<uint8_t*>(graphicsAlloc(static_cast<int32_t>(length)));
        // A short read counts as a failure, so the caller gets either the complete file or null.
        // The caller frees the block with graphicsFree.
        if (data && platform::FileStreamRead(file, data, size_t(length)) != size_t(length)) {
            graphicsFree(data);
            data = nullptr;
        }
    }
    platform::FileStreamClose(file);
    *size = data ? size_t(length) : 0;
    return data;
}

void say(const char* text) {
    std::fputs(text, stdout);
    // The messages end without a newline, so a line-buffered stdout would hold them back.
    std::fflush(stdout);
}

}  // namespace

// The count must not exceed kMaxRunCount, or it would spill into the marker bits. A single byte of
// 192 or more has to be written as a run of one, since the reader would take it for a count: 200
// becomes 193, 200.
bool gwgxPcxPutRun(int32_t count, uint8_t byte, platform::FileStream* file) {
    if (count <= 0) return true;
    if (count == 1 && byte < 192) return platform::FileStreamWrite(file, &byte, 1);
    const uint8_t run[2] = {static_cast<uint8_t>(192 | count), byte};
    return platform::FileStreamWrite(file, run, 2);
}

extern "C" {

// Header and palette may each be null, and both stay untouched when the file is refused. The
// header's 16 colours go in first and are replaced by the trailing palette if there is one.
int32_t gwgxReadPCXInfo(const char* path, uint8_t* header, uint16_t* palette) {
    platform::FileStream* file = platform::FileStreamOpen(path, platform::FileAccess::read);
    if (!file) return 0;
    uint8_t bytes[kPcxHeaderSize];
    const int64_t size = platform::FileStreamSize(file);
    const bool valid = platform::FileStreamRead(file, bytes, sizeof bytes) == sizeof bytes && isRunLengthPcx(bytes);
    if (valid) {
        if (header) std::memcpy(header, bytes, sizeof bytes);
        if (palette) headerPalette(bytes, palette);
        uint8_t tail[kTrailingPaletteSize];
        if (palette && size >= kPcxHeaderSize + kTrailingPaletteSize &&
            platform::FileStreamSeek(file, size - kTrailingPaletteSize) &&
            platform::FileStreamRead(file, tail, sizeof tail) == sizeof tail && tail[0] == kTrailingPaletteMarker)
            trailingPalette(tail + 1, palette);
    }
    platform::FileStreamClose(file);
    return valid ? 1 : 0;
}

int32_t gwgxReadPCX(const char* path, int32_t, const Point* point) {
    if (!g_Graphics.currentPort) return 0;
    size_t size = 0;
    uint8_t* data = readWholeFile(path, &size);
    if (!data) return 0;
    const int32_t result = gwgxDrawPCXFile(data, size, point);
    graphicsFree(data);
    return result;
}

int32_t gwgxReadPCXInfoFromBuffer(const uint8_t* buffer, int32_t size, uint8_t* header, uint16_t* palette) {
    // A negative size is turned away here, before the casts to size_t below could make it huge.
    if (!buffer || size < kPcxHeaderSize || !isRunLengthPcx(buffer)) {
        say("\ninvalid pcx");
        return 0;
    }
    if (header) std::memcpy(header, buffer, kPcxHeaderSize);
    if (palette) headerPalette(buffer, palette);
    if (!hasTrailingPalette(buffer, size_t(size))) {
        say("\nno palette");
        return 1;
    }
    if (palette) trailingPalette(buffer + size - kTrailingPaletteSize + 1, palette);
    return 1;
}

// Passes no palette, so an 8-bit picture reaches gwgxWriteImage as 8-bit rows even on a 24-bit
// port.
int32_t gwgxReadPCXFromBuffer(const uint8_t* buffer, int32_t size, int32_t, const Point* point) {
    if (!buffer || size < kPcxHeaderSize) return 0;
    return drawPicture(buffer, size_t(size), point, nullptr);
}

int32_t gwgxWritePCX(const char* path, const Rect* rect, const uint16_t* palette) {
    GrafPort* port = g_Graphics.currentPort;
    if (!path || !port || !port->bitmap || !port->bitmap->rows) return 0;
    const Bitmap& bitmap = *port->bitmap;
    const int32_t depth = bitmap.bitsPerPixel, bytes = depth / 8;
    if (depth != 8 && depth != 16 && depth != 24) return 0;

    // The local rect, cut to what the port can read, so that the header
    // describes exactly the rows and columns written.
    Rect local = rect ? *rect : port->clipRect;
    if (rect && (port->flags & kPortPcxGlobalRect)) local = gwgxBitmapToLocalRect(*port, *rect);
    // Adding dx and dy turns local coordinates into bitmap coordinates. With dx 100, bitmap column
    // 0 is local x -100, which is why -dx and width - dx limit the rect below.
    const int32_t dx = port->position.x - port->portRect.left, dy = port->position.y - port->portRect.top;
    const int32_t left = std::max({int32_t(local.left), int32_t(port->clipRect.left), -dx});
    const int32_t top = std::max({int32_t(local.top), int32_t(port->clipRect.top), -dy});
    const int32_t right = std::min({int32_t(local.right), int32_t(port->clipRect.right), bitmap.width - dx});
    const int32_t bottom = std::min({int32_t(local.bottom), int32_t(port->clipRect.bottom), bitmap.height - dy});
    if (left >= right || top >= bottom) return 0;
    const int32_t width = right - left;
    // Rows are padded to an even number of pixels: a width of 5 at 24 bits gives 6 * 3 = 18 bytes.
    const int32_t rowBytes = ((width + 1) & ~1) * bytes;
    if (rowBytes > 0xFFFF) return 0;

    uint8_t header[kPcxHeaderSize] = {};
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = static_cast<uint8_t>(depth);
    putU16(header + 4, left + dx);
    putU16(header + 6, top + dy);
    // The header's bounds are in bitmap coordinates and inclusive, hence the - 1 on right and
    // bottom.
    putU16(header + 8, right - 1 + dx);
    putU16(header + 10, bottom - 1 + dy);
    putU16(header + 12, bitmap.xRes);
    putU16(header + 14, bitmap.yRes);
    if (palette)
        for (int32_t i = 0; i < 16 * 3; ++i) header[16 + i] = static_cast<uint8_t>(palette[i] >> 8);
    header[65] = 1;
    putU16(header + 66, rowBytes);

    // Allocated before the file is opened, so running out of memory leaves the path untouched.
    auto* row = static_cast<ImageBlock*>(graphicsAlloc(12 + rowBytes));
    if (!row) return 0;
    platform::FileStream* file = platform::FileStreamOpen(path, platform::FileAccess::createWrite);
    bool ok = file && platform::FileStreamWrite(file, header, sizeof header);
    uint8_t* bits = gwgxImageBits(row);
    for (int32_t y = top; ok && y < bottom; ++y) {
        // Clears the padding pixel and whatever else gwgxReadImage leaves unwritten, so that no
        // bytes of the previous row reach the file.
        std::memset(bits, 0, static_cast<size_t>(rowBytes));
        const Rect line{static_cast<int16_t>(left), static_cast<int16_t>(y), static_cast<int16_t>(right),
                        static_cast<int16_t>(y + 1)};
        gwgxReadImage(&line, row);
        // Runs end with the row, as RunReader cuts them there. A stretch of 100 equal bytes is
        // written as runs of 63 and 37.
        for (int32_t i = 0; ok && i < rowBytes;) {
            int32_t run = 1;
            while (run < kMaxRunCount && i + run < rowBytes && bits[i + run] == bits[i]) ++run;
            ok = gwgxPcxPutRun(run, bits[i], file);
            i += run;
        }
    }
    if (ok) {
        // The trailing palette is written even without a palette argument; its 256 entries are
        // then all zero.
        uint8_t tail[kTrailingPaletteSize] = {kTrailingPaletteMarker};
        if (palette)
            for (int32_t i = 0; i < kPaletteEntries * 3; ++i) tail[1 + i] = static_cast<uint8_t>(palette[i] >> 8);
        ok = platform::FileStreamWrite(file, tail, sizeof tail);
    }
    if (file && !platform::FileStreamClose(file)) ok = false;
    graphicsFree(row);
    return ok ? 1 : 0;
}

}  // extern "C"

int32_t gwgxDrawPCXFile(const uint8_t* file, size_t size, const Point* point) {
    if (!g_Graphics.currentPort || !file || size < size_t(kPcxHeaderSize)) return 0;
    // Zeroed first, so entries 16 to 255 are black when the file has no trailing palette.
    uint16_t palette[kPaletteEntries * 3] = {};
    headerPalette(file, palette);
    if (hasTrailingPalette(file, size)) trailingPalette(file + size - kTrailingPaletteSize + 1, palette);
    return drawPicture(file, size, point, palette);
}

// Tests only the size and signature; drawPicture may still refuse the file, for instance for a
// depth of 1 bit.
bool gwgxIsPCXFile(const uint8_t* file, size_t size) {
    return file && size >= size_t(kPcxHeaderSize) && isRunLengthPcx(file);
}

