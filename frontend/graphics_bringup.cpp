// The graphics library's work memory and its one-time start-up. The display
// never leaves the DIB section: there is no DirectDraw on this system, so the
// DirectDraw services fail the way they would without a DirectDraw driver.
#include "frontend/graphics_bringup.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "frontend/frame_buffer.h"
#include "frontend/kernel_globals.h"
#include "graphics/graphics_types.h"
#include "graphics/ports.h"

GraphicsBringupState g_GraphicsBringup{};

// The bitmap records the kernel keeps for the cursor.
Bitmap g_CursorBitmap{};
Bitmap g_CursorSaveBitmap{};

namespace {

// '#' outline, '.' inside, ' ' outside; the arrow of the library's first cursor.
using CursorArt = char[16][17];

constexpr CursorArt kDefaultCursorArt = {
    " #              ", " ##             ", " #.#            ", " #..#           ",
    " #...#          ", " #....#         ", " #.....#        ", " #......#       ",
    " #.......#      ", " #....#####     ", " #.#..#         ", " ## #..#        ",
    " #  #..#        ", "     #..#       ", "     #..#       ", "      ##        ",
};

// Four pixels to a word, the leftmost in the lowest byte.
constexpr std::array<uint32_t, 64> cursorWords(const CursorArt& art) {
    std::array<uint32_t, 64> words{};
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            const char c = art[row][column];
            const uint32_t index = c == '#' ? 1 : c == '.' ? 255 : 0;
            const int pixel = row * 16 + column;
            words[pixel / 4] |= index << (8 * (pixel % 4));
        }
    }
    return words;
}

}  // namespace

const std::array<uint32_t, 64> g_DefaultCursorBits = cursorWords(kDefaultCursorArt);

namespace {

// Points the screen bitmap's rows at a new block of screen pixels.
void rewriteScreenRows(uint8_t* pixels) {
    Bitmap* screen = g_Graphics.displayBitmap;
    if (!screen || !screen->rows) return;
    for (int32_t i = 0; i < screen->height; ++i) screen->rows[i] = pixels + static_cast<size_t>(i) * screen->rowBytes;
}

size_t screenBytes() { return static_cast<size_t>(g_ScreenWidth) * static_cast<size_t>(g_ScreenHeight) * 3; }

}  // namespace

void resetGraphicsBringup() {
    g_GraphicsBringup = GraphicsBringupState{};
    g_CursorBitmap = Bitmap{};
    g_CursorSaveBitmap = Bitmap{};
}

extern "C" {

void* gwgxGrafAlloc(int32_t n) { return n > 0 ? std::calloc(size_t(n), 1) : nullptr; }

void gwgxGrafFree(void* p) { std::free(p); }

int32_t ZYNInitGraphics() {
    if (g_GraphicsBringup.graphicsStarted) return 0;
    g_GraphicsBringup.graphicsStarted = true;
    g_CursorBitmap = Bitmap{};
    g_CursorSaveBitmap = Bitmap{};
    return gwgxInitGraphics() != 0 ? -1 : 0;
}

int32_t ZYNDDInitDirectDraw() { return 0; }

int32_t ZYNDDSetDisplayMode(int32_t) { return 0; }

int32_t ZYNDDGetCaps() { return 0; }

void* ZYNDDGetSurface() { return nullptr; }

int32_t ZYNSwitchToDirectDraw() {
    if (!g_GraphicsBringup.surfaceModeEnabled || g_DirectDrawActive) return 0;
    if (!ZYNDDInitDirectDraw()) return 0;
    if (!ZYNDDSetDisplayMode(24)) {
        ZYNDDShutdown();
        return 0;
    }
    auto* surface = static_cast<uint8_t*>(ZYNDDLockSurface(ZYNDDGetSurface()));
    if (!surface) {
        ZYNDDShutdown();
        return 0;
    }
    if (g_DIBBits) std::memcpy(surface, g_DIBBits, screenBytes());
    ZYNDeleteDIBSection();
    g_DIBBits = surface;
    rewriteScreenRows(surface);
    g_DirectDrawActive = 1;
    return 1;
}

int32_t ZYNSwitchToDIBSection() {
    if (!g_GraphicsBringup.surfaceModeEnabled || !g_DirectDrawActive) return 0;
    uint8_t* surface = g_DIBBits;
    ZYNDeleteDIBSection();
    g_DIBSection = static_cast<platform::HBITMAP>(ZYNCreateDIBSection());
    if (!g_DIBSection || !g_DIBBits) return -1;
    if (surface) std::memcpy(g_DIBBits, surface, screenBytes());
    ZYNDDShutdown();
    ZYNSelectDIBSection();
    rewriteScreenRows(g_DIBBits);
    g_DirectDrawActive = 0;
    return 1;
}

}  // extern "C"
