// Feeds arbitrary bytes to the font loader as a font file, and draws and
// measures text in whatever font it accepts, on ports of every depth (one
// moved on a small bitmap and clipped to a region) under varied settings.
//
// Input: 6 setting bytes (face, bold, alignments, raster op, extra spacing,
// which depth), a length byte and that many text bytes, then the font. When
// the first setting byte is even, the next 6 font bytes choose a header whose
// tables fit (first and last character, advance, height, ascent) and the rest
// fills the tables and glyph rows, so that the renderer is reached quickly.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/pen.h"
#include "graphics/ports.h"
#include "graphics/regions.h"
#include "graphics/text.h"
#include "tests/fuzz/fuzz_ports.h"
#include "tests/support/little_endian.h"

namespace {

FuzzTarget g_targets[3];

void setUpTargets() {
    static bool done = false;
    if (done) return;
    done = true;
    startFuzzPorts(g_targets, 64, 40, Point{50, 30}, Point{9, 7});
    // The 16-bit port is far larger than its bitmap, moved on it and clipped to a region.
    FuzzTarget& small = g_targets[2];
    small.port.portRect = small.port.clipRect = Rect{0, 0, 300, 200};
    small.port.position = Point{-5, 2};
    const Rect pieces[2] = {Rect{0, 0, 4, 7}, Rect{6, 1, 9, 5}};
    small.port.clipRegion = gwgxRectListToRegion(2, pieces);
    small.port.flags |= kPortClipToRegion;
}

// A font block from the input: as it is, or with a header whose tables fit.
std::vector<uint8_t> fontFrom(const uint8_t* data, size_t size, bool shaped) {
    if (!shaped || size < 6) return std::vector<uint8_t>(data, data + size);
    const uint32_t first = data[0], last = first + data[1] % 40, advance = 1 + data[2] % 20;
    const uint32_t height = 1 + data[3] % 12, ascent = data[4] % 14;
    const uint32_t count = last - first + 1, rowBytes = (advance + 7) / 8;
    const uint32_t charTable = 36, offsets = charTable + 4 * count, bits = offsets + 4 * count;
    std::vector<uint8_t> font(bits + count * height * rowBytes, 0);
    std::memcpy(font.data(), "FNT1", 4);
    const uint32_t header[] = {0, advance, height, ascent, 1, 1, 1, first, last, 0};
    for (size_t i = 0; i < 10; ++i) setU16(font, 4 + 2 * i, header[i]);
    setU32(font, 24, charTable);
    setU32(font, 28, offsets);
    setU32(font, 32, bits);
    for (uint32_t c = 0; c < count; ++c) {
        setU16(font, charTable + 4 * c, first + c);
        font[charTable + 4 * c + 2] = data[5] ? uint8_t(c * data[5]) : uint8_t(advance);
        setU32(font, offsets + 4 * c, c * height * rowBytes);
    }
    // The rest of the input changes the widths, then the glyph rows.
    size_t i = 6;
    for (uint32_t c = 0; c < count && i < size; ++c, ++i) font[charTable + 4 * c + 2] ^= data[i];
    for (size_t k = 0; i < size; ++i, ++k) font[bits + k % (font.size() - bits)] ^= data[i];
    return font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 7) return 0;
    setUpTargets();
    const uint8_t* settings = data;
    const size_t textLength = std::min<size_t>(data[6], size - 7);
    const char* text = reinterpret_cast<const char*>(data + 7);
    std::vector<uint8_t> font = fontFrom(data + 7 + textLength, size - 7 - textLength, (settings[0] & 1) == 0);
    const std::vector<char> counted(text, text + textLength);
    std::vector<char> zeroEnded(counted);
    zeroEnded.push_back(0);

    FontHeader* header = gwgxCheckedFont(font.data(), int64_t(font.size()));
    for (int i = 0; i < 3; ++i) {
        FuzzTarget& target = g_targets[(settings[5] + i) % 3];
        gwgxSetPort(&target.port);
        gwgxSetFont(header);
        gwgxTextFace(settings[0] & 0x81);
        gwgxTextBold(settings[1] % 5);
        gwgxTextAlign(settings[2] & 3, (settings[2] >> 2) & 3);
        gwgxRasterOp(settings[3] % 40);
        gwgxTextExtra(int8_t(settings[4]) % 4);
        gwgxTextSpace(int8_t(settings[4]) / 64);
        gwgxMoveTo(int8_t(settings[1]), int8_t(settings[2]) / 4 + 10);
        gwgxStringWidth(zeroEnded.data());
        gwgxTextWidth(zeroEnded.data(), 0, int32_t(textLength));
        if (textLength > 0) gwgxCharWidth(counted[0]);
        gwgxDrawString(zeroEnded.data());
        gwgxDrawText(counted.data(), 0, int32_t(textLength));
        gwgxRenderText(&target.port, counted.data(), int32_t(textLength));
    }
    // The font dies with this input.
    for (FuzzTarget& target : g_targets) target.port.font = g_Graphics.defaultFont;
    gwgxSetPort(nullptr);
    return 0;
}
