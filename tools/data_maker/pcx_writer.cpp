/*
 * Builds PCX pictures in memory: the header, then the run-length-coded scan lines, then, for 8-bit
 * pictures, the palette. Both encoders check the size first and code one scan line at a time, so
 * no run crosses from one line into the next. appendPcxRuns appends to the byte writer's own
 * vector, so header, runs and palette must be written in file order.
 */
#include "tools/data_maker/pcx_writer.h"

#include <algorithm>

#include "tools/data_maker/byte_writer.h"

namespace datamaker {

namespace {

constexpr int32_t kMaxRun = 63;

void writeHeader(ByteWriter& out, int32_t width, int32_t height, int32_t bitsPerPixel, int32_t bytesPerLine,
                 const uint8_t* palette) {
    out.u8(10);  // manufacturer
    out.u8(5);   // version: a 256-colour palette may follow the picture
    out.u8(1);   // run-length coded
    out.u8(uint8_t(bitsPerPixel));
    out.u16(0);
    out.u16(0);
    out.u16(uint16_t(width - 1));
    out.u16(uint16_t(height - 1));
    out.u16(72);
    out.u16(72);
    for (int32_t i = 0; i < 48; ++i) out.u8(palette ? palette[i] : 0);
    out.u8(0);
    out.u8(1);  // planes
    out.u16(uint16_t(bytesPerLine));
    // Counts from the start of the writer, so the header has to be the first thing written to it.
    out.zeros(kPcxHeaderSize - out.size());
}

}  // namespace

void appendPcxRuns(const uint8_t* line, int32_t count, std::vector<uint8_t>& out) {
    int32_t i = 0;
    while (i < count) {
        const uint8_t value = line[i];
        int32_t run = 1;
        while (i + run < count && run < kMaxRun && line[i + run] == value) ++run;
        // A lone 200 would read back as a count, so it becomes 193, 200; a lone 100 stays one
        // byte.
        if (run == 1 && value < 192) {
            out.push_back(value);
        } else {
            out.push_back(uint8_t(192 | run));
            out.push_back(value);
        }
        i += run;
    }
}

std::vector<uint8_t> encodePcx8(int32_t width, int32_t height, const uint8_t* indices, const uint8_t* palette) {
    if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF) return {};
    // Width 5 gives 6; the copy below leaves the sixth byte at the 0 it was set to.
    const int32_t bytesPerLine = (width + 1) & ~1;
    ByteWriter out;
    writeHeader(out, width, height, 8, bytesPerLine, palette);
    std::vector<uint8_t> line(bytesPerLine, 0);
    for (int32_t y = 0; y < height; ++y) {
        std::copy(indices + int64_t(y) * width, indices + int64_t(y + 1) * width, line.begin());
        appendPcxRuns(line.data(), bytesPerLine, out.data());
    }
    out.u8(12);
    out.bytes(palette, 768);
    return out.data();
}

std::vector<uint8_t> encodePcx24(int32_t width, int32_t height, const uint8_t* pixels) {
    // Three bytes a pixel must fit the header's 16-bit line length, so the width ends at 21845.
    if (width < 1 || height < 1 || width > 0xFFFF / 3 || height > 0xFFFF) return {};
    const int32_t bytesPerLine = width * 3;
    ByteWriter out;
    writeHeader(out, width, height, 24, bytesPerLine, nullptr);
    for (int32_t y = 0; y < height; ++y) appendPcxRuns(pixels + int64_t(y) * bytesPerLine, bytesPerLine, out.data());
    return out.data();
}

}  // namespace datamaker
