// The 24-bit back buffer, the dirty rectangle and its copy to the window.
#include "frontend/frame_buffer.h"

#include <algorithm>
#include <cstring>

#include "frontend/graphics_bringup.h"
#include "frontend/kernel_globals.h"

using namespace platform;

DirtyRect g_DirtyRect = {0, 0, 0, 0};
int32_t g_SurfaceLockCount = 0;

namespace {

// The graphics library reaches the kernel through its seam, filled as soon
// as the kernel is part of the program.
[[maybe_unused]] const bool kernelInstalled = [] {
    gwgxInstallKernel(GraphicsKernel{gwgxGrafAlloc, gwgxGrafFree, ZYNAddDirtyRect, ZYNSetPalette});
    return true;
}();

// Kept apart from g_DirtyRect and atomic because the UI thread sets it while the game thread may
// be changing the rectangle.
std::atomic<bool> screenDirtyRequested{false};

// The description the back buffer is made from; made once, sized each time.
BITMAPINFO* dibDescription = nullptr;

using CreateDibSectionFunction = HBITMAP (*)(HDC, const BITMAPINFO*, UINT, void**, HANDLE, DWORD);
using SetDibColorTableFunction = UINT (*)(HDC, UINT, UINT, const RGBQUAD*);
// Both entry points are looked up in gdi32 on first use and then kept; null means not found yet,
// so a failed lookup is tried again on the next call.
CreateDibSectionFunction createDibSection = nullptr;
SetDibColorTableFunction setDibColorTable = nullptr;

// Top and bottom don't count here, which is why flush can empty the rectangle by zeroing left and
// right alone.
bool isEmpty(const DirtyRect& r) { return r.left == 0 && r.right == 0; }

void wholeScreen(DirtyRect& r) { r = DirtyRect{0, 0, g_ScreenWidth, g_ScreenHeight}; }

// Clips left, top, right, bottom in place. A rectangle wholly outside comes out with right <= left
// or bottom <= top, so callers must not assume a positive size.
void clipToScreen(int32_t* r) {
    r[0] = std::max(r[0], 0);
    r[1] = std::max(r[1], 0);
    r[2] = std::min(r[2], g_ScreenWidth);
    r[3] = std::min(r[3], g_ScreenHeight);
}

// Folds in the UI thread's request, clips, copies and empties the rectangle, in that order. On a
// 640 x 480 screen {-10, 20, 100, 60} is clipped to {0, 20, 100, 60} and copies 100 x 40 pixels.
void flush() {
    // The exchange reads and clears in one step, so a request arriving just afterwards stays set
    // for the next flush.
    if (screenDirtyRequested.exchange(false)) wholeScreen(g_DirtyRect);
    if (isEmpty(g_DirtyRect)) return;
    int32_t r[4] = {g_DirtyRect.left, g_DirtyRect.top, g_DirtyRect.right, g_DirtyRect.bottom};
    clipToScreen(r);
    g_DirtyRect = DirtyRect{r[0], r[1], r[2], r[3]};
    if (r[2] > r[0] && r[3] > r[1])
        BitBlt(g_WindowDC, r[0], r[1], r[2] - r[0], r[3] - r[1], g_MemoryDC, r[0], r[1], SRCCOPY);
    g_DirtyRect.left = g_DirtyRect.right = 0;
}

}  // namespace

void ZYNMarkScreenDirty() { screenDirtyRequested = true; }

void resetFrameBuffer() {
    g_DirtyRect = DirtyRect{0, 0, 0, 0};
    g_SurfaceLockCount = 0;
    screenDirtyRequested = false;
    std::memset(g_PaletteColorTable, 0, sizeof g_PaletteColorTable);
}

extern "C" {

int32_t ZYNLockSurface() {
    // Nested locks just count. The outermost one empties the dirty rectangle, so marks made before
    // it are dropped, while a pending ZYNMarkScreenDirty request survives in its own flag.
    if (g_SurfaceLockCount != 0) return ++g_SurfaceLockCount;
    // The display never runs on a DirectDraw surface here, so there is none to lock.
    g_DirtyRect = DirtyRect{0, 0, 0, 0};
    g_SurfaceLockCount = 1;
    return 1;
}

// Flushes when the last lock goes, or at once when force drops all nesting. Returns the locks
// still held, or 0 after a flush; an unlock without a lock flushes too.
int32_t ZYNUnlockSurface(int32_t force) {
    if (force) {
        g_SurfaceLockCount = 0;
    } else {
        if (g_SurfaceLockCount > 0) --g_SurfaceLockCount;
        if (g_SurfaceLockCount > 0) return g_SurfaceLockCount;
        if (g_SurfaceLockCount < 0) g_SurfaceLockCount = 0;
    }
    flush();
    return 0;
}

void ZYNAddDirtyRect(const int32_t* rect) {
    if (!rect) {
        wholeScreen(g_DirtyRect);
        return;
    }
    const int32_t left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
    // Drops rectangles lying wholly beyond one screen edge. Those that straddle an edge are kept
    // unclipped, since flush clips the union.
    if ((left < 0 && right < 0) || (top < 0 && bottom < 0) || (left > g_ScreenWidth && right > g_ScreenWidth) ||
        (top > g_ScreenHeight && bottom > g_ScreenHeight))
        return;
    // An empty rectangle is replaced, not merged: a minimum against its zero left would stretch
    // the area to the screen's left edge.
    if (isEmpty(g_DirtyRect)) {
        g_DirtyRect = DirtyRect{left, top, right, bottom};
        return;
    }
    g_DirtyRect.left = std::min(g_DirtyRect.left, left);
    g_DirtyRect.top = std::min(g_DirtyRect.top, top);
    g_DirtyRect.right = std::max(g_DirtyRect.right, right);
    g_DirtyRect.bottom = std::max(g_DirtyRect.bottom, bottom);
}

void ZYNInvalidateScreen() { wholeScreen(g_DirtyRect); }

// Copies at once, leaving the dirty rectangle alone. The caller's rect is overwritten with its
// clipped form.
int32_t ZYNExposeRect(int32_t* rect) {
    if (!rect) return 0;
    clipToScreen(rect);
    return BitBlt(g_WindowDC, rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1], g_MemoryDC, rect[0], rect[1],
                  SRCCOPY);
}

void* ZYNCreateDIBSection() {
    if (!createDibSection) {
        HMODULE gdi32 = GetModuleHandle("gdi32");
        if (!gdi32) return nullptr;
        createDibSection = reinterpret_cast<CreateDibSectionFunction>(GetProcAddress(gdi32, "CreateDIBSection"));
        if (!createDibSection) return nullptr;
    }
    if (!dibDescription) {
        dibDescription = new (std::nothrow) BITMAPINFO{};
        if (!dibDescription) return nullptr;
        dibDescription->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        dibDescription->bmiHeader.biPlanes = 1;
        dibDescription->bmiHeader.biBitCount = 24;
        dibDescription->bmiHeader.biCompression = BI_RGB;
    }
    dibDescription->bmiHeader.biWidth = g_ScreenWidth;
    // A negative height makes the rows run top-down, so row 0 starts at g_DIBBits, as
    // rewriteScreenRows expects when it places row i at i * rowBytes.
    dibDescription->bmiHeader.biHeight = -g_ScreenHeight;
    PALETTEENTRY system[256];
    GetSystemPaletteEntries(g_WindowDC, 0, 256, system);
    for (int i = 0; i < 256; ++i)
        dibDescription->bmiColors[i] = RGBQUAD{system[i].peBlue, system[i].peGreen, system[i].peRed, 0};
    // Starts null so that g_DIBBits ends up null when no section memory is supplied;
    // ZYNSwitchToDIBSection tests for that.
    void* bits = nullptr;
    HBITMAP section = createDibSection(g_MemoryDC, dibDescription, DIB_RGB_COLORS, &bits, nullptr, 0);
    g_DIBBits = static_cast<uint8_t*>(bits);
    return section;
}

// g_DIBBits keeps its old value here although the memory behind it goes with the section, so
// pixels must be copied out before this call.
void ZYNDeleteDIBSection() {
    DeleteObject(g_DIBSection);
    g_DIBSection = nullptr;
}

void ZYNSelectDIBSection() {
    HGDIOBJ previous = SelectObject(g_MemoryDC, g_DIBSection);
    // The bitmap swapped out of the DC is destroyed here. The comparison keeps a repeated call
    // from deleting the section still in use.
    if (previous && previous != g_DIBSection) DeleteObject(previous);
}

void* ZYNCreateSystemPalette() {
    auto* logical = new (std::nothrow) LOGPALETTE{};
    if (!logical) return nullptr;
    logical->palVersion = 0x300;
    logical->palNumEntries = 256;
    GetSystemPaletteEntries(g_WindowDC, 0, 256, logical->palPalEntry);
    HPALETTE palette = CreatePalette(logical);
    delete logical;
    return palette;
}

// Starts from the saved table, overlays the new range, then updates the logical palette, the DIB's
// colour table and the saved table, and asks for a repaint.
void ZYNSetPalette(int32_t first, int32_t end, const uint16_t* colours) {
    if (!setDibColorTable) {
        HMODULE gdi32 = GetModuleHandle("gdi32");
        if (!gdi32) return;
        setDibColorTable = reinterpret_cast<SetDibColorTableFunction>(GetProcAddress(gdi32, "SetDIBColorTable"));
        if (!setDibColorTable) return;
    }
    if (!colours) return;
    PALETTEENTRY work[256];
    for (int i = 0; i < 256; ++i)
        work[i] = PALETTEENTRY{g_PaletteColorTable[i][2], g_PaletteColorTable[i][1], g_PaletteColorTable[i][0], 0};
    // Indices outside the table are skipped, below as well as above.
    for (int32_t i = first; i < end; ++i) {
        if (i < 0 || i > 255) continue;
        // Offsets count from first even when it is negative: with first = -2, index 0 reads the
        // third triple, at colours + 6. The high byte of each 16-bit value is used.
        const uint16_t* rgb = colours + size_t(i - first) * 3;
        const bool keepStatic = i == 0 || i == 255 || !g_NoStaticPalette;
        work[i] = PALETTEENTRY{uint8_t(rgb[0] >> 8), uint8_t(rgb[1] >> 8), uint8_t(rgb[2] >> 8),
                               uint8_t(keepStatic ? 0 : PC_NOCOLLAPSE)};
    }
    // Entries 0 and 255 of the logical palette are left as they are, though the DIB's colour table
    // below receives all 256.
    SetPaletteEntries(g_Palette, 1, 254, &work[1]);
    if (g_NoStaticPalette) SetSystemPaletteUse(g_WindowDC, SYSPAL_NOSTATIC);
    SelectPalette(g_WindowDC, g_Palette, 0);
    // Forgets the old mapping to the system palette; without it RealizePalette could keep the
    // mapping made for the previous colours.
    UnrealizeObject(g_Palette);
    RealizePalette(g_WindowDC);

    RGBQUAD table[256];
    for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{work[i].peBlue, work[i].peGreen, work[i].peRed, 4};
    setDibColorTable(g_MemoryDC, 0, 256, table);
    // Saved blue first, the order read back above, so a later call for part of the range keeps the
    // other colours.
    for (int i = 0; i < 256; ++i) {
        g_PaletteColorTable[i][0] = table[i].rgbBlue;
        g_PaletteColorTable[i][1] = table[i].rgbGreen;
        g_PaletteColorTable[i][2] = table[i].rgbRed;
        g_PaletteColorTable[i][3] = 0;
    }
    RECT screen{0, 0, g_ScreenWidth, g_ScreenHeight};
    InvalidateRect(g_MainWindow, &screen, 0);
}

uint32_t ZYNGetFreeMemory() {
    const uint64_t bytes = AvailablePhysicalMemory();
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(bytes);
}

void ZYNSleep() { Sleep(1); }

}  // extern "C"

void ZYNReleaseDrawingObjects() {
    DeleteObject(g_BlackBrush);
    DeleteObject(g_DIBSection);
    DeleteDC(g_MemoryDC);
    DeleteDC(g_ScratchDC);
    // Must come before ReleaseDC, because the system palette is given back through the window's
    // DC.
    if (g_NoStaticPalette) SetSystemPaletteUse(g_WindowDC, SYSPAL_STATIC);
    DeleteObject(g_Palette);
    ReleaseDC(g_MainWindow, g_WindowDC);
    g_BlackBrush = nullptr;
    g_DIBSection = nullptr;
    g_DIBBits = nullptr;
    g_MemoryDC = g_ScratchDC = nullptr;
    g_Palette = nullptr;
    g_WindowDC = nullptr;
}
