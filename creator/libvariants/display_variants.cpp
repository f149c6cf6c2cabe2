// The creator's display calls: its texture pools and software device go
// when the pools are released or DirectDraw shuts down; bitmaps, palette
// requests and full screen in the creator's forms.
#include "creator/libvariants/display_variants.h"

#include "creator/libvariants/direct3d_device.h"
#include "creator/libvariants/texture_pools.h"
#include "frontend/frame_buffer.h"
#include "frontend/graphics_bringup.h"
#include "frontend/kernel_globals.h"
#include "graphics/graphics_types.h"
#include "graphics/ports.h"

CreatorDisplayState g_CreatorDisplay{};

namespace {

constexpr int32_t kCursorSide = 16;

// The display palette as red, green, blue triples of 16-bit values, the
// form ZYNSetPalette takes.
void writeTriples(const platform::PALETTEENTRY* entries, int32_t count, uint16_t* triples) {
    for (int32_t i = 0; i < count; ++i) {
        triples[i * 3 + 0] = uint16_t(entries[i].peRed << 8);
        triples[i * 3 + 1] = uint16_t(entries[i].peGreen << 8);
        triples[i * 3 + 2] = uint16_t(entries[i].peBlue << 8);
    }
}

platform::PALETTEENTRY displayEntry(int32_t index) {
    const uint8_t* e = g_PaletteColorTable[index];
    return platform::PALETTEENTRY{e[2], e[1], e[0], 0};
}

}  // namespace

void resetCreatorDisplay() { g_CreatorDisplay = CreatorDisplayState{}; }

int32_t ZYNDDReleaseTextures128() { return releaseTexturePool128(); }

void ZYNDDShutdown() { shutDownDirect3D(); }

int32_t ZYNInitBitmap(int32_t kind, Bitmap* bitmap) {
    if (kind != kBitmapDefaultCursor) return gwgxInitBitmap(1, bitmap);
    if (!bitmap) return -1;
    bitmap->width = kCursorSide;
    bitmap->height = kCursorSide;
    bitmap->bitsPerPixel = 8;
    bitmap->planes = 1;
    const int32_t result = gwgxInitBitmap(1, bitmap);
    if (result != 0) return result;
    for (int32_t pixel = 0; pixel < kCursorSide * kCursorSide; ++pixel) {
        const uint32_t word = g_DefaultCursorBits[size_t(pixel / 4)];
        bitmap->rows[pixel / kCursorSide][pixel % kCursorSide] = uint8_t(word >> (8 * (pixel % 4)));
    }
    return 0;
}

int32_t ZYNPaletteCall(int32_t, int32_t request, ZYNPaletteRecord* record) {
    if (!record || !record->colours) return 0;
    const int32_t first = record->first, last = record->last;
    if (first < 0 || first > last || last > 255) return 0;
    const int32_t count = last - first + 1;
    if (request == kPaletteSet) {
        uint16_t triples[256 * 3];
        writeTriples(record->colours, count, triples);
        ZYNSetPalette(first, last + 1, triples);
    } else if (request == kPaletteGet) {
        for (int32_t i = 0; i < count; ++i) record->colours[i] = displayEntry(first + i);
    }
    return 0;
}

void ZYNUseIdentity(int32_t on) {
    const int32_t wanted = on ? 1 : 0;
    if (g_NoStaticPalette == wanted) return;
    g_NoStaticPalette = wanted;
    // The entries' flags follow the identity setting, so all of them go again.
    platform::PALETTEENTRY entries[256];
    for (int32_t i = 0; i < 256; ++i) entries[i] = displayEntry(i);
    uint16_t triples[256 * 3];
    writeTriples(entries, 256, triples);
    ZYNSetPalette(0, 256, triples);
}

int32_t ZYNEnterFullScreen(void) {
    if (!g_DirectDrawAvailable) return 0;
    // Windows here carry no styles: the window keeps its frame.
    g_CreatorDisplay.fullScreen = 1;
    return ZYNSwitchToDirectDraw();
}

int32_t ZYNLeaveFullScreen(void) {
    const int32_t result = ZYNSwitchToDIBSection();
    g_CreatorDisplay.fullScreen = 0;
    return result;
}
