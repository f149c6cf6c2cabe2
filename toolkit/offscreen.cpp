#include "toolkit/offscreen.h"

#include "graphics/ports.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"

namespace {

// A picture's extent at the widget's corner; a size of 0 keeps that edge.
GwRect extentAt(const GwRect& corner, int32_t width, int32_t height) {
    GwRect r(width, height);
    r.Offset(corner.left, corner.top);
    return r;
}

// The press-and-release rules both picture widgets share: the first button
// going down with no grab anywhere starts a press; its release ends it, and
// is a click when the pointer is over the widget. The callback runs last and
// nothing is touched afterwards: it may delete the widget.
int32_t handlePictureButton(GwWidget& widget, uint8_t& armed, uint8_t& pressed, GwEvent* event) {
    if (!event || !event->IsButton()) return 1;
    GwEventMgr* manager = theEventMgr();
    if (!manager) return 1;
    const bool grabbed = manager->GrabActive();
    if (event->buttons & 1) {
        // Another widget's press is under way: this one stays out of it.
        if (grabbed) return 1;
        manager->AddGrab(&widget);
        armed = pressed = 1;
        return 0;
    }
    if (!grabbed) return 1;
    if (!pressed) return 0;
    // Only this widget's own entries: a grab made on top of it stays.
    manager->RemoveGrabsOf(&widget);
    pressed = 0;
    if (!armed) return 0;
    armed = 0;
    if (GwCallBack* callback = widget.callback) callback->Invoke(&widget, event);
    return 0;
}

void letGo(GwWidget& widget, uint8_t& armed, uint8_t& pressed) {
    if (!pressed) return;
    if (GwEventMgr* manager = theEventMgr()) manager->RemoveGrabsOf(&widget);
    armed = pressed = 0;
}

}  // namespace

TWidgetWithOffscreen::TWidgetWithOffscreen(uint16_t width, uint16_t height) : GwComposite(width, height) {
    if (width == 0 || height == 0 || !g_Graphics.defaultPort || !GwBitmap::CanHold(width, height)) return;
    port = std::make_unique<GwPort>();
    bitmap = std::make_unique<GwBitmap>(width, height, displayDepth());
    GwPort::InitOffscreen(port.get(), bitmap.get());
    const PortScope scope(port.get());
    rect.Erase(0);
}

TWidgetWithOffscreen::~TWidgetWithOffscreen() {
    // No port may stay current once it is gone.
    GwPort::Retire(port.get());
    bitmap.reset();
    port.reset();
}

void TWidgetWithOffscreen::Draw(GwRect) {
    BlitOffscreen();
    GwComposite::Draw(nullRect);
}

void TWidgetWithOffscreen::BlitOffscreen() {
    if (!port || !bitmap) return;
    GwRect source(0, 0, rect.right - rect.left, rect.bottom - rect.top);
    GwRect bounds;
    GwPort::Bounds(port.get(), &bounds);
    const int32_t width = rect.Width(), height = rect.Height();
    const int32_t portWidth = bounds.Width(), portHeight = bounds.Height();
    if (bounds.left != 0 || bounds.top != 0 || portWidth != width || portHeight != height) {
        // The copy is cut to the bitmap, so a bitmap smaller than the
        // widget leaves the rest of the widget as it was.
        const int32_t dx = (portWidth - width) / 2, dy = (portHeight - height) / 2;
        source = GwRect(dx, dy, dx + rect.right - rect.left, dy + rect.bottom - rect.top);
    }
    GwShell* holder = GetShell();
    GwPort::CopyRect(port.get(), holder ? &holder->port : nullptr, source, rect);
}

GrafPort* TWidgetWithOffscreen::SelectOffscreen() {
    GwPort::SetCurrent(port.get());
    return g_Graphics.currentPort;
}

TPixmapWidget::TPixmapWidget(GwResourceFile* archive, int32_t section, uint16_t id)
    : GwComposite(0, 0), picture(new PixMap(archive, section, id)) {
    rect = extentAt(rect, picture->Width(), picture->Height());
}

TPixmapWidget::~TPixmapWidget() {
    letGo(*this, armed, pressed);
    delete picture;
    picture = nullptr;
}

// While pressed the armed flag follows the pointer, so that only a release
// over the widget is a click.
void TPixmapWidget::MouseEnter() {
    if (pressed) armed = 1;
}

void TPixmapWidget::MouseLeave() {
    if (pressed) armed = 0;
}

void TPixmapWidget::Draw(GwRect) {
    if (picture) picture->Draw(rect.left, rect.top);
    GwComposite::Draw(nullRect);
}

int32_t TPixmapWidget::HandleEvent(GwEvent* event) { return handlePictureButton(*this, armed, pressed, event); }

void TPixmapWidget::PopdownNotify() { letGo(*this, armed, pressed); }

TPixmapWithMaskWidget::TPixmapWithMaskWidget(GwResourceFile* archive, int32_t section, uint16_t id)
    : GwComposite(0, 0), picture(new PixMapWithMask(archive, section, id)) {
    rect = extentAt(rect, picture->Width(), picture->Height());
}

TPixmapWithMaskWidget::~TPixmapWithMaskWidget() {
    letGo(*this, armed, pressed);
    delete picture;
    picture = nullptr;
}

void TPixmapWithMaskWidget::MouseEnter() {
    if (!pressed) return GwWidget::MouseEnter();
    armed = 1;
}

void TPixmapWithMaskWidget::MouseLeave() {
    if (!pressed) return GwWidget::MouseLeave();
    armed = 0;
}

void TPixmapWithMaskWidget::Draw(GwRect) {
    if (picture) picture->Draw(rect.left, rect.top);
    GwComposite::Draw(nullRect);
}

int32_t TPixmapWithMaskWidget::HandleEvent(GwEvent* event) { return handlePictureButton(*this, armed, pressed, event); }

void TPixmapWithMaskWidget::PopdownNotify() { letGo(*this, armed, pressed); }
