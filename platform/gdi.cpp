// Device contexts, the 24-bit DIB section, blits to the window and palettes.
#include "platform/internal.h"

#include <algorithm>
#include <cstring>

namespace platform {

// What an HMODULE points to; GetProcAddress compares the name before it gives out an entry.
struct Module {
    std::string name;
};

namespace {

// Owns the memory contexts and the objects that are not stock. Handles are the raw pointers inside
// these unique_ptrs, so they stay valid when a vector grows; the mutex guards the lists and the
// palette use.
struct GdiState {
    std::mutex mutex;
    std::vector<std::unique_ptr<DeviceContext>> memoryDcs;
    std::vector<std::unique_ptr<GdiObject>> objects;
    UINT systemPaletteUse = SYSPAL_STATIC;
};

GdiState& gdi() {
    static GdiState state;
    return state;
}

// The placeholder a new memory context starts with. It has no pixels, so a blit from or to it
// fails, and it lies outside the object list, so neither DeleteObject nor resetGdi frees it.
GdiObject* stockBitmap() {
    static GdiObject bitmap = [] {
        GdiObject b;
        b.kind = GdiKind::Bitmap;
        b.stock = true;
        return b;
    }();
    return &bitmap;
}

GdiObject* stockWhiteBrush() {
    static GdiObject brush = [] {
        GdiObject b;
        b.kind = GdiKind::Brush;
        b.stock = true;
        b.colour = 0xFFFFFF;
        return b;
    }();
    return &brush;
}

// Takes ownership and gives back the handle, which is valid until DeleteObject or resetGdi.
GdiObject* addObject(std::unique_ptr<GdiObject> object) {
    auto& g = gdi();
    std::lock_guard lock(g.mutex);
    g.objects.push_back(std::move(object));
    return g.objects.back().get();
}

// A rectangle of 24-bit pixels that a blit reads or writes.
struct Surface {
    uint8_t* bits = nullptr;
    int32_t width = 0, height = 0;
    // Rows are packed with no padding: 5 pixels take 15 bytes. The blits and CreateDIBSection must
    // agree on this.
    size_t stride() const { return size_t(width) * 3; }
};

// Gives an empty surface for a null or window context and for a bitmap without pixels; callers
// test `bits` before they use it.
Surface memorySurface(HDC dc) {
    if (!dc || dc->window || !dc->bitmap || !dc->bitmap->bits) return {};
    return Surface{dc->bitmap->bits.get(), dc->bitmap->width, dc->bitmap->height};
}

// Clips a copy of w x h pixels from (sx, sy) to (x, y) against both surfaces.
bool clipCopy(int32_t& x, int32_t& y, int32_t& w, int32_t& h, int32_t& sx, int32_t& sy, const Surface& target,
              const Surface& source) {
    // A source start left of the surface moves the target start by the same amount: sx = -3, x =
    // 10, w = 20 becomes sx = 0, x = 13, w = 17.
    if (sx < 0) {
        x -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        y -= sy;
        h += sy;
        sy = 0;
    }
    // The same the other way round: x = -5 adds 5 to sx and takes 5 from w. The source steps only
    // raise x and y and these only raise sx and sy, so no start turns negative again.
    if (x < 0) {
        sx -= x;
        w += x;
        x = 0;
    }
    if (y < 0) {
        sy -= y;
        h += y;
        y = 0;
    }
    // Either size may come out zero or negative when nothing overlaps. Callers must then skip
    // copyRows, whose size_t arithmetic would make a negative width huge.
    w = std::min({w, target.width - x, source.width - sx});
    h = std::min({h, target.height - y, source.height - sy});
    return w > 0 && h > 0;
}

// Checks no bounds itself: the rectangle must have come through clipCopy.
void copyRows(const Surface& target, int32_t x, int32_t y, const Surface& source, int32_t sx, int32_t sy, int32_t w,
              int32_t h) {
    const size_t bytes = size_t(w) * 3;
    uint8_t* out = target.bits + size_t(y) * target.stride() + size_t(x) * 3;
    const uint8_t* in = source.bits + size_t(sy) * source.stride() + size_t(sx) * 3;
    // Full-width rows on both sides lie end to end, so one move covers them all; 640 x 480 pixels
    // are 921600 bytes.
    if (bytes == target.stride() && bytes == source.stride()) {
        std::memmove(out, in, bytes * h);
        return;
    }
    for (int32_t row = 0; row < h; ++row, out += target.stride(), in += source.stride()) std::memmove(out, in, bytes);
}

// The caller holds the window's contentsMutex, as both blits do. Entry 4097 triggers the trim,
// which drops the oldest 2048 and keeps 2049.
void recordWindowCopy(HWND window, const RECT& rect) {
    window->copies.push_back(rect);
    // Tests read the record; a long-running program must not grow it forever.
    if (window->copies.size() > 4096) window->copies.erase(window->copies.begin(), window->copies.begin() + 2048);
}

// GetProcAddress gives out this function's address; it forwards its arguments unchanged.
HBITMAP createDibSectionEntry(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
    return CreateDIBSection(dc, info, usage, bits, section, offset);
}

UINT setDibColorTableEntry(HDC dc, UINT start, UINT count, const RGBQUAD* colours) {
    return SetDIBColorTable(dc, start, count, colours);
}

}  // namespace

// Ends the life of every handle to a memory context or created object. Window contexts belong to
// their Window, and stock objects are statics, so both remain.
void resetGdi() {
    auto& g = gdi();
    std::lock_guard lock(g.mutex);
    g.memoryDcs.clear();
    g.objects.clear();
    g.systemPaletteUse = SYSPAL_STATIC;
}

// The window owns its one context and each call returns that same pointer, which is why ReleaseDC
// has nothing to free.
HDC GetDC(HWND window) { return IsWindow(window) ? window->dc.get() : nullptr; }

int32_t ReleaseDC(HWND, HDC) { return 1; }

// Starting with the stock bitmap gives the first SelectObject a non-null previous bitmap, which
// the caller can select again later.
HDC CreateCompatibleDC(HDC) {
    auto dc = std::make_unique<DeviceContext>();
    dc->bitmap = stockBitmap();
    auto& g = gdi();
    std::lock_guard lock(g.mutex);
    g.memoryDcs.push_back(std::move(dc));
    return g.memoryDcs.back().get();
}

// Finds only contexts made by CreateCompatibleDC; a window's context gives 0. The selected bitmap
// is not freed with the context.
BOOL DeleteDC(HDC dc) {
    auto& g = gdi();
    std::lock_guard lock(g.mutex);
    auto it = std::find_if(g.memoryDcs.begin(), g.memoryDcs.end(), [&](auto& d) { return d.get() == dc; });
    if (it == g.memoryDcs.end()) return 0;
    g.memoryDcs.erase(it);
    return 1;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!dc || !object) return nullptr;
    if (object->kind == GdiKind::Bitmap) {
        // A window's context draws into the window's own contents, so no bitmap can replace them.
        if (dc->window) return nullptr;
        HGDIOBJ previous = dc->bitmap;
        dc->bitmap = object;
        return previous;
    }
    if (object->kind == GdiKind::Palette) return SelectPalette(dc, object, 0);
    // A brush is not stored in the context; the answer is the stock white brush whichever brush
    // was passed.
    return stockWhiteBrush();
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!object || object->stock) return 0;
    auto& g = gdi();
    std::lock_guard lock(g.mutex);
    // Contexts that still hold the bitmap fall back to the stock one first, or a later blit would
    // read freed pixels.
    for (auto& dc : g.memoryDcs)
        if (dc->bitmap == object) dc->bitmap = stockBitmap();
    auto it = std::find_if(g.objects.begin(), g.objects.end(), [&](auto& o) { return o.get() == object; });
    if (it == g.objects.end()) return 0;
    g.objects.erase(it);
    return 1;
}

HGDIOBJ GetStockObject(int32_t index) { return index == WHITE_BRUSH ? stockWhiteBrush() : nullptr; }

HBRUSH CreateSolidBrush(uint32_t colour) {
    auto brush = std::make_unique<GdiObject>();
    brush->kind = GdiKind::Brush;
    brush->colour = colour;
    return addObject(std::move(brush));
}

int32_t GetDeviceCaps(HDC, int32_t index) {
    int32_t width, height, depth;
    // screen() fills all three values, though only the depth is used here.
    backend().screen(&width, &height, &depth);
    if (index == BITSPIXEL) return depth;
    if (index == PLANES) return 1;
    return 0;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
    // Cleared before the checks, so a refused request leaves the caller a null pixel pointer.
    if (bits) *bits = nullptr;
    if (!info) return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // Only the frame buffer's kind of section: 24 bits, uncompressed, top-down.
    if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biBitCount != 24 || header.biCompression != BI_RGB ||
        header.biWidth <= 0 || header.biHeight >= 0 || header.biPlanes != 1)
        return nullptr;
    const int32_t width = header.biWidth;
    // A negative biHeight marks a top-down bitmap: -480 means 480 rows, the first one at the top.
    const int32_t height = -header.biHeight;
    // The cast makes the whole product size_t rather than 32-bit: 640 x 480 gives 921600 bytes.
    const size_t size = size_t(width) * height * 3;
    auto section = std::make_unique<GdiObject>();
    section->kind = GdiKind::Bitmap;
    section->width = width;
    section->height = height;
    // The trailing () zeroes the pixels, so a new section is black, and nothrow turns a failed
    // allocation into a null result. The caller draws through this block directly, so it must not
    // move while the object lives.
    section->bits.reset(new (std::nothrow) uint8_t[size]());
    if (!section->bits) return nullptr;
    std::memcpy(section->colourTable, info->bmiColors, sizeof section->colourTable);
    if (bits) *bits = section->bits.get();
    return addObject(std::move(section));
}

UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colours) {
    if (!dc || !dc->bitmap || dc->bitmap->stock || !colours || start >= 256) return 0;
    // Keeps the copy inside the 256-entry table: start 250 with count 20 stores 6. The check of
    // start above keeps the subtraction from wrapping. The blits copy 24-bit pixels without
    // consulting this table.
    count = std::min<UINT>(count, 256 - start);
    std::memcpy(&dc->bitmap->colourTable[start], colours, count * sizeof(RGBQUAD));
    return count;
}

// Copies from a memory context to a window or another memory context. The last parameter, the
// raster operation, is ignored: pixels are copied as they are. A copy clipped away entirely still
// counts as success.
BOOL BitBlt(HDC target, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sourceX,
            int32_t sourceY, DWORD) {
    if (!target || !source || source->window) return 0;
    Surface from = memorySurface(source);
    if (!from.bits) return 0;
    if (!target->window) {
        Surface to = memorySurface(target);
        if (!to.bits) return 0;
        if (clipCopy(x, y, width, height, sourceX, sourceY, to, from))
            copyRows(to, x, y, from, sourceX, sourceY, width, height);
        return 1;
    }
    HWND window = target->window;
    if (!IsWindow(window)) return 0;
    RECT copied{};
    {
        // Held while the contents' address and size are read and the pixels written, so that they
        // belong together.
        std::lock_guard lock(window->contentsMutex);
        Surface to{window->contents.data(), window->width, window->height};
        // Nothing landed in the window, so no copy is recorded and the back end is not told.
        if (!clipCopy(x, y, width, height, sourceX, sourceY, to, from)) return 1;
        copyRows(to, x, y, from, sourceX, sourceY, width, height);
        copied = RECT{x, y, x + width, y + height};
        recordWindowCopy(window, copied);
    }
    // Called after the lock is released: std::mutex is not recursive, so a back end that locks the
    // contents on this thread would otherwise deadlock.
    backend().contentsChanged(window, copied);
    return 1;
}

BOOL StretchBlt(HDC target, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sourceX,
                int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, DWORD rop) {
    // Equal sizes need no scaling and go to BitBlt, which also accepts a memory target. Real
    // scaling below works only towards a window.
    if (width == sourceWidth && height == sourceHeight)
        return BitBlt(target, x, y, width, height, source, sourceX, sourceY, rop);
    if (!target || !target->window || !source || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return 0;
    Surface from = memorySurface(source);
    HWND window = target->window;
    if (!from.bits || !IsWindow(window)) return 0;
    RECT copied{};
    {
        std::lock_guard lock(window->contentsMutex);
        Surface to{window->contents.data(), window->width, window->height};
        // Only the target is clipped here. The source position is worked out from the unclipped x
        // and y, so cutting off an edge does not shift the picture.
        const int32_t left = std::max(x, 0), top = std::max(y, 0);
        const int32_t right = std::min(x + width, to.width), bottom = std::min(y + height, to.height);
        for (int32_t ty = top; ty < bottom; ++ty) {
            // Picks one source row per target row without blending: from 100 rows to 200, target
            // row 3 reads source row 1 (3 * 100 / 200). The 64-bit product avoids overflow before
            // the division.
            const int32_t fy = sourceY + int32_t(int64_t(ty - y) * sourceHeight / height);
            // A target row that maps outside the source keeps its old pixels; the column test
            // below does the same.
            if (fy < 0 || fy >= from.height) continue;
            uint8_t* out = to.bits + size_t(ty) * to.stride();
            const uint8_t* in = from.bits + size_t(fy) * from.stride();
            for (int32_t tx = left; tx < right; ++tx) {
                const int32_t fx = sourceX + int32_t(int64_t(tx - x) * sourceWidth / width);
                if (fx < 0 || fx >= from.width) continue;
                std::memcpy(out + size_t(tx) * 3, in + size_t(fx) * 3, 3);
            }
        }
        if (left >= right || top >= bottom) return 1;
        // Covers the whole clipped target, including pixels skipped because the source had none
        // for them.
        copied = RECT{left, top, right, bottom};
        recordWindowCopy(window, copied);
    }
    backend().contentsChanged(window, copied);
    return 1;
}

UINT GetSystemPaletteEntries(HDC, UINT start, UINT count, PALETTEENTRY* entries) {
    // Without a buffer the call answers the size of the table.
    if (!entries) return 256;
    // The twenty static colours of a palette display at both ends, black between.
    static const uint8_t low[10][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                                       {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
    static const uint8_t high[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                        {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                        {0, 255, 255},   {255, 255, 255}};
    UINT written = 0;
    // Stops at the table's end or the caller's count, whichever comes first: start 250 with count
    // 10 writes 6, and entry 250 goes to entries[0].
    for (UINT i = start; i < 256 && written < count; ++i, ++written) {
        // Entries 0 to 9 come from `low`, and 246 to 255 from `high`, so 246 reads high[0].
        const uint8_t* rgb = i < 10 ? low[i] : i >= 246 ? high[i - 246] : nullptr;
        entries[written] = rgb ? PALETTEENTRY{rgb[0], rgb[1], rgb[2], 0} : PALETTEENTRY{0, 0, 0, 0};
    }
    return written;
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    // The upper limit protects the object's fixed array of 256 entries from the copy below.
    if (!palette || palette->palNumEntries == 0 || palette->palNumEntries > 256) return nullptr;
    auto object = std::make_unique<GdiObject>();
    object->kind = GdiKind::Palette;
    object->entryCount = palette->palNumEntries;
    std::memcpy(object->entries, palette->palPalEntry, object->entryCount * sizeof(PALETTEENTRY));
    return addObject(std::move(object));
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    if (!palette || palette->kind != GdiKind::Palette || !entries || start >= palette->entryCount) return 0;
    // The limit is the palette's own entry count, not 256: with 16 entries, start 10 and count 20
    // change 6.
    count = std::min(count, palette->entryCount - start);
    std::memcpy(&palette->entries[start], entries, count * sizeof(PALETTEENTRY));
    return count;
}

// The context only borrows the palette. The result is null when none was selected before, and a
// null palette deselects the current one.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    if (!dc) return nullptr;
    HPALETTE previous = dc->palette;
    dc->palette = palette;
    return previous;
}

UINT RealizePalette(HDC) {
    // A true-colour device maps no palette entries.
    return 0;
}

BOOL UnrealizeObject(HGDIOBJ object) { return object != nullptr; }

// The value is only kept for GetSystemPaletteUse to report; the blits and palette calls here do
// not depend on it.
UINT SetSystemPaletteUse(HDC, UINT use) {
    auto& g = gdi();
    std::lock_guard lock(g.mutex);
    UINT previous = g.systemPaletteUse;
    g.systemPaletteUse = use;
    return previous;
}

UINT GetSystemPaletteUse(HDC) {
    std::lock_guard lock(gdi().mutex);
    return gdi().systemPaletteUse;
}

// Knows the exact lower-case name "gdi32" alone; another name or null gives null.
HMODULE GetModuleHandle(const char* name) {
    static Module gdi32{"gdi32"};
    if (name && std::string(name) == "gdi32") return &gdi32;
    return nullptr;
}

// The caller must cast the result back to the entry's exact signature before calling it. Names are
// compared with regard to case, and an unknown one gives null.
void* GetProcAddress(HMODULE module, const char* name) {
    if (!module || !name || module->name != "gdi32") return nullptr;
    const std::string entry = name;
    if (entry == "CreateDIBSection") return reinterpret_cast<void*>(&createDibSectionEntry);
    if (entry == "SetDIBColorTable") return reinterpret_cast<void*>(&setDibColorTableEntry);
    return nullptr;
}

}  // namespace platform
