/*
 * Sets up, sizes and clips drawing ports, copies between them, makes off-screen bitmaps and
 * restores the current port after temporary changes. Operations that change a port's geometry or
 * clip run through onPort, which makes the target current for the call and takes a null port as
 * the screen port. Live PortScopes form a chain headed by innermostScope, which Retire walks when
 * a port is going away. Port rects have exclusive right and bottom edges, while Bounds reports
 * inclusive ones.
 */
#include "toolkit/gw_port.h"

#include <algorithm>
#include <cstdio>

#include "frontend/kernel_services.h"
#include "graphics/clipping.h"
#include "graphics/copy_blit.h"
#include "graphics/ports.h"
#include "graphics/text.h"
#include "platform/platform.h"
#include "toolkit/event_mgr.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/widget.h"

namespace {

GrafPort* resolve(GrafPort* port) { return port ? port : g_Graphics.screenPort; }

// Runs an operation on a port: one that is not current is made current
// for it (raster op 0) in a PortScope, and the caller's port, current
// again, draws with raster op 0. A missing screen port leaves the
// operation on the current port.
template <class Operation>
void onPort(GrafPort* port, Operation operation) {
    GrafPort* target = resolve(port);
    GrafPort* current = g_Graphics.currentPort;
    if (!target || target == current) {
        if (current) operation(*current);
        return;
    }
    {
        const PortScope scope(target);
        operation(*target);
    }
    // This must follow the block: the scope's destructor has by then restored the caller's port,
    // but it leaves that port's raster op alone.
    if (GrafPort* back = g_Graphics.currentPort) back->rasterOp = 0;
}

// The port rect, less what lies left of or above the bitmap's origin, held
// to the bitmap.
void recomputeClip(GrafPort& port) {
    // A port rect of 0, 0, 200, 100 at position -10, -5 on a bitmap of 120 x 80 gives a clip of
    // left 10, top 5, right 120, bottom 80.
    Rect clip = port.portRect;
    if (port.position.x < 0) clip.left = int16_t(-port.position.x);
    if (port.position.y < 0) clip.top = int16_t(-port.position.y);
    if (port.bitmap) {
        clip.right = int16_t(std::min<int32_t>(clip.right, port.bitmap->width));
        clip.bottom = int16_t(std::min<int32_t>(clip.bottom, port.bitmap->height));
    }
    port.clipRect = clip;
}

}  // namespace

void GwPort::Init(GrafPort* port) {
    if (port) gwgxInitPort(port);
    gwgxTextAlign(0, 3);
}

void GwPort::Move(GrafPort* port, int32_t x, int32_t y) {
    onPort(port, [x, y](GrafPort& p) {
        p.position = Point{int16_t(x), int16_t(y)};
        recomputeClip(p);
    });
}

void GwPort::SetSize(GrafPort* port, int32_t width, int32_t height) {
    onPort(port, [width, height](GrafPort& p) {
        p.portRect.right = int16_t(p.portRect.left + width);
        p.portRect.bottom = int16_t(p.portRect.top + height);
        recomputeClip(p);
    });
}

void GwPort::SetOrigin(GrafPort* port) {
    onPort(port, [](GrafPort& p) {
        Rect& r = p.portRect;
        r = Rect{0, 0, int16_t(r.right - r.left), int16_t(r.bottom - r.top)};
    });
}

void GwPort::AttachBitmap(GrafPort* port, Bitmap* bitmap) {
    onPort(port, [bitmap](GrafPort& p) {
        // The order matters: SetSize and Move compute the clip from the bitmap and the port rect,
        // so the bitmap is stored first, and Move comes last because SetOrigin shifts the rect
        // without touching the clip. As p is current here, the nested calls open no further
        // scopes.
        p.bitmap = bitmap;
        SetSize(&p, bitmap ? bitmap->width : 0, bitmap ? bitmap->height : 0);
        SetOrigin(&p);
        Move(&p, 0, 0);
    });
}

void GwPort::ClipRect(GrafPort* port, const GwRect& rect) {
    onPort(port, [&rect](GrafPort&) {
        if (rect == nullRect) {
            gwgxClipRect(nullptr);
            return;
        }
        const Rect clip = rect.ToRect();
        gwgxClipRect(&clip);
    });
}

int32_t GwPort::CopyRect(GrafPort* source, GrafPort* destination, const GwRect& sourceRect,
                         const GwRect& destinationRect) {
    const Rect from = sourceRect.ToRect(), to = destinationRect.ToRect();
    onPort(destination, [source, &from, &to](GrafPort& target) {
        if (GrafPort* origin = resolve(source)) gwgxCopyBlitGFX(origin, &target, &from, &to);
    });
    return 0;
}

void GwPort::InitOffscreen(GrafPort* port, Bitmap* bitmap) {
    // Whatever port Init and AttachBitmap leave current, the end of this scope puts back the
    // caller's.
    const PortScope scope;
    Init(port);
    AttachBitmap(port, bitmap);
}

namespace {
// Head of the chain of live scopes, linked through outer. A destructor sets it to its own outer,
// so scopes must end in reverse order of creation, as local variables do.
PortScope* innermostScope = nullptr;
}  // namespace

void GwPort::Retire(GrafPort* port) {
    if (!port) return;
    // A live scope that saved this port would make it current again when it ends, so it is pointed
    // at the display port instead. Scopes further out are covered too, since the walk follows
    // outer to the end.
    for (PortScope* scope = innermostScope; scope; scope = scope->outer)
        if (scope->saved == port) scope->saved = g_Toolkit.displayPort;
    if (g_Graphics.currentPort == port) SetCurrent(g_Toolkit.displayPort);
}

int32_t GwPort::SetCurrent(GrafPort* port) {
    if (GrafPort* p = gwgxSetPort(port)) p->rasterOp = 0;
    return 0;
}

GrafPort* GwPort::GetCurrent(GrafPort** out) { return gwgxGetPort(out); }

void GwPort::SetRasterOp(int32_t op) {
    if (GrafPort* p = g_Graphics.currentPort) p->rasterOp = int16_t(op);
}

void GwPort::ClipBounds(GrafPort* port, GwRect* out) {
    const GrafPort* p = resolve(port);
    if (!out) return;
    *out = p ? GwRect::FromRect(p->clipRect) : nullRect;
}

void GwPort::Bounds(GrafPort* port, GwRect* out) {
    const GrafPort* p = resolve(port);
    if (!out) return;
    if (!p) {
        *out = nullRect;
        return;
    }
    // Width and Height count pixels, hence the - 1: a port at left 0 and 640 wide has its
    // inclusive right edge at 639.
    const int32_t left = p->portRect.left, top = p->portRect.top;
    *out = GwRect(left, top, left + Width(port) - 1, top + Height(port) - 1);
}

// The kernel counts the client area's edges inclusively, one more than the
// pixels the window shows; the display is exactly the client area.
int32_t GwPort::Width(GrafPort* port) {
    const GrafPort* p = resolve(port);
    if (p && p == g_Toolkit.displayPort) return ZYNGetClientWidth() - 1;
    return p ? p->portRect.right - p->portRect.left : 0;
}

int32_t GwPort::Height(GrafPort* port) {
    const GrafPort* p = resolve(port);
    if (p && p == g_Toolkit.displayPort) return ZYNGetClientHeight() - 1;
    return p ? p->portRect.bottom - p->portRect.top : 0;
}

int32_t displayDepth() {
    const GrafPort* display = g_Toolkit.displayPort;
    return display && display->bitmap ? display->bitmap->bitsPerPixel : 0;
}

GwBitmap::GwBitmap(int32_t width, int32_t height, int32_t) : Bitmap{} {
    // Both are cut to 16 bits, so ask CanHold before making a bitmap: a width of 70000 would
    // become 4464.
    this->width = uint16_t(width);
    this->height = uint16_t(height);
    const GrafPort* display = g_Toolkit.displayPort;
    const Bitmap* model = display && display->bitmap ? display->bitmap : g_Graphics.displayBitmap;
    if (model) {
        xRes = model->xRes;
        yRes = model->yRes;
        bitsPerPixel = model->bitsPerPixel;
        planes = model->planes;
    }
    if (gwgxInitBitmap(0, this) != 0) {
        // Drawing on would write through a missing bitmap: stop, and say why.
        std::fprintf(stderr, "\nNo memory for an off-screen bitmap of %d x %d\n", int(width), int(height));
        ZYNBeforeExit();
        platform::ExitProcessNow(1);
    }
}

GwBitmap::~GwBitmap() { gwgxCloseBitmap(this); }

bool GwBitmap::CanHold(int32_t width, int32_t height) {
    const GrafPort* display = g_Toolkit.displayPort;
    const Bitmap* model = display && display->bitmap ? display->bitmap : g_Graphics.displayBitmap;
    const int32_t depth = model ? model->bitsPerPixel : 0;
    if (depth != 8 && depth != 16 && depth != 24) return false;
    if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF) return false;
    // A row may take at most 65535 bytes: at 24 bits, 3 bytes a pixel, a width of 21845 passes and
    // 21846 is refused.
    return int64_t(width) * (depth / 8) <= 0xFFFF;
}

PortScope::PortScope() : saved(g_Graphics.currentPort), outer(innermostScope) { innermostScope = this; }

PortScope::~PortScope() {
    innermostScope = outer;
    gwgxSetPort(saved);
}

// Delegating first saves the caller's port before Select changes it. A null widget selects
// nothing, and the scope then only saves and restores.
PortScope::PortScope(GwWidget* widget) : PortScope() { Select(widget); }

PortScope::PortScope(GrafPort* port) : PortScope() { Select(port); }

void PortScope::Select(GwWidget* widget) {
    if (widget) widget->SelectPort();
}

void PortScope::Select(GrafPort* port) { GwPort::SetCurrent(port); }

void PortScope::SelectScreen() { SelectScreenPort(); }
