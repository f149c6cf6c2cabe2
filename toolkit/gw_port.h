#pragma once
// The toolkit's operations on drawing ports, and the off-screen bitmaps its
// ports draw into. A null port stands for the screen port. Every operation
// that works on a port other than the current one makes it current for the
// call (raster op 0) and then makes the caller's port current again (raster
// op 0), so the caller finds its own port current afterwards.
#include <cstdint>

#include "graphics/graphics_types.h"
#include "graphics/ports.h"
#include "toolkit/gw_rect.h"

struct GwPort : GrafPort {
    // A null port: the current port's text alignment becomes (0, 3). Any
    // other: a copy of the template port, made and left current, aligned (0, 3).
    static void Init(GrafPort* port);
    // Places the port's origin at (x, y) of its bitmap and recomputes its clip.
    static void Move(GrafPort* port, int32_t x, int32_t y);
    // Sets the port rect's size and recomputes the clip.
    static void SetSize(GrafPort* port, int32_t width, int32_t height);
    // Moves the port rect to (0, 0), keeping its size.
    static void SetOrigin(GrafPort* port);
    // The bitmap, its size, the origin at (0, 0) and the port at (0, 0).
    static void AttachBitmap(GrafPort* port, Bitmap* bitmap);
    // Init and AttachBitmap for a port of one's own; the caller's port stays
    // current.
    static void InitOffscreen(GrafPort* port, Bitmap* bitmap);
    // A port about to go away: where it is current, or kept by a PortScope,
    // the display port takes its place, so that no drawing reaches freed
    // memory.
    static void Retire(GrafPort* port);
    // Clips drawing to the rect, held to the bitmap; nullRect clips to the
    // port rect.
    static void ClipRect(GrafPort* port, const GwRect& rect);
    // Copies pixels between two ports with a plain copy; 0.
    static int32_t CopyRect(GrafPort* source, GrafPort* destination, const GwRect& sourceRect,
                            const GwRect& destinationRect);
    // Makes the port current with raster op 0, without switching back; 0.
    static int32_t SetCurrent(GrafPort* port);
    static GrafPort* GetCurrent(GrafPort** out);
    static void SetRasterOp(int32_t op);
    // The clip rect, inclusive.
    static void ClipBounds(GrafPort* port, GwRect* out);
    // {left, top, left + Width - 1, top + Height - 1} of the port rect.
    static void Bounds(GrafPort* port, GwRect* out);
    // The display port measures the main window's client area; any other
    // port its port rect.
    static int32_t Width(GrafPort* port);
    static int32_t Height(GrafPort* port);
};

// An off-screen bitmap at the display's depth, its pixels cleared.
struct GwBitmap : Bitmap {
    // The depth argument is not used: off-screen bitmaps always match the
    // display. When the pixels can't be had the program ends with a message
    // on the standard error and exit code 1.
    GwBitmap(int32_t width, int32_t height, int32_t depth);
    ~GwBitmap();
    GwBitmap(const GwBitmap&) = delete;
    GwBitmap& operator=(const GwBitmap&) = delete;

    // Whether a bitmap of the size can be described at the display's depth,
    // so that callers with sizes from files can refuse them first.
    static bool CanHold(int32_t width, int32_t height);
};

// The bits per pixel of the display port's bitmap; 0 before start-up.
int32_t displayDepth();

class GwWidget;

// The one way game code changes the current port. A scope keeps the
// caller's port and makes it current again when it ends, whatever was made
// current inside it. On a widget it selects the widget's port (its shell's
// port, clipped to what shows of the shell); on a port, that port with
// raster op 0 (a null port: the screen port). A null widget selects nothing.
//
// Scopes nest: a port retired (GwPort::Retire) while a scope keeps it is
// replaced there by the display port, so no scope brings a freed port back.
class PortScope {
public:
    PortScope();
    explicit PortScope(GwWidget* widget);
    explicit PortScope(GrafPort* port);
    // With no port current at the start, the screen port is at the end.
    ~PortScope();
    PortScope(const PortScope&) = delete;
    PortScope& operator=(const PortScope&) = delete;

    // Another port for the rest of the scope, as the constructors select.
    void Select(GwWidget* widget);
    void Select(GrafPort* port);
    // The display's port (the screen port before there is one), raster op 0.
    void SelectScreen();

private:
    friend struct GwPort;
    GrafPort* saved = nullptr;
    PortScope* outer = nullptr;
};

// Keeps the current port's clip rect: that port has it again when the scope
// ends. On a rect the port is clipped to it (as GwPort::ClipRect) meanwhile.
class ClipScope {
public:
    ClipScope() : kept(g_Graphics.currentPort) {
        if (kept) saved = kept->clipRect;
    }
    explicit ClipScope(const GwRect& rect) : ClipScope() {
        if (kept) GwPort::ClipRect(kept, rect);
    }
    ~ClipScope() {
        if (kept) kept->clipRect = saved;
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

    // The port current when the scope began; null before there is one.
    GrafPort* port() const { return kept; }

private:
    GrafPort* kept;
    Rect saved{};
};
